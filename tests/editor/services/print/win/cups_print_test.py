#!/usr/bin/env python3
"""Real print jobs through Wine's spooler to CUPS.

Usage: cups_print_test.py WINE_SESSION PREFIX PRINT_HARNESS WORK_FOLDER

The prefix is the print tests' own, with a Wine session of its own: Wine
reads the spooler's printers once per session, so a session that another
program began without the CUPS server would never show the queue. Starts a
CUPS server of its own on a private socket and state folder with a
PDF queue (cups-pdf) that writes into a folder of the server's own, prints
fixtures of coloured pages through the print harness, and checks each PDF
that arrives there: page count and size with pdfinfo, page identity and
order with Ghostscript's inkcov device, and N-up placement with pdftoppm.
Every wait is bounded; the server is stopped at the end, and a failed run
prints the server's logs and what its output folder held.
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

PRINTER = 'PDF'
PPD = '/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd'
# cups-pdf reads the settings of a queue whose device is cups-pdf:/NAME from
# cups-pdf-NAME.conf in this folder, whichever server runs it.
CUPS_PDF_SETTINGS = '/etc/cups'
# Where each server keeps its files: the filters run as an unprivileged
# user, who must reach the spooled jobs (a clone's folder may be private,
# as `mktemp -d` makes them), and the socket's path must stay short.
CUPS_FOLDERS = '/tmp'
# Seconds a job may take from the harness to the finished PDF.
JOB_TIMEOUT = 45
# Seconds one harness run may take.
HARNESS_TIMEOUT = 60
# Seconds the whole test may take: it ends with its report before ctest's
# limit would cut it short without one.
TOTAL_TIMEOUT = 200
# Ink coverage above which a channel counts as used.
INK_USED = 0.3

RED, GREEN, BLUE = '1 0 0', '0 1 0', '0 0 1'


def write_pdf(path, colours):
    """Letter pages, each filled with one colour."""
    objects = ['<< /Type /Catalog /Pages 2 0 R >>', None]
    kids = []
    for colour in colours:
        number = len(objects) + 1
        kids.append(f'{number} 0 R')
        content = f'{colour} rg 0 0 612 792 re f'
        objects.append(f'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] '
                       f'/Contents {number + 1} 0 R >>')
        objects.append(f'<< /Length {len(content)} >>\nstream\n{content}\nendstream')
    objects[1] = f'<< /Type /Pages /Kids [{" ".join(kids)}] /Count {len(colours)} >>'
    out = bytearray(b'%PDF-1.4\n')
    offsets = []
    for i, body in enumerate(objects):
        offsets.append(len(out))
        out += f'{i + 1} 0 obj\n{body}\nendobj\n'.encode()
    xref = len(out)
    out += f'xref\n0 {len(objects) + 1}\n0000000000 65535 f \n'.encode()
    for offset in offsets:
        out += f'{offset:010d} 00000 n \n'.encode()
    out += (f'trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n'
            '%%EOF\n').encode()
    with open(path, 'wb') as f:
        f.write(out)


class Cups:
    """A private cupsd with the PDF queue. The queue is a cups-pdf instance
    of the server's own, which writes every job into the server's output
    folder and its log beside the server's: jobs of other runs and other
    servers never land there, whatever the titles and paths."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix='pagewright-cups-', dir=CUPS_FOLDERS)
        os.chmod(self.folder, 0o755)
        self.socket = os.path.join(self.folder, 'cups.sock')
        self.output = os.path.join(self.folder, 'pdf')
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        self.instance = 'pagewright' + uuid.uuid4().hex[:12]
        self.settings = os.path.join(CUPS_PDF_SETTINGS, f'cups-pdf-{self.instance}.conf')
        self.process = None

    def start(self):
        for sub in ('spool', 'cache', 'state', 'log', 'pdf'):
            os.makedirs(os.path.join(self.folder, sub))
        with open(os.path.join(self.folder, 'cupsd.conf'), 'w') as f:
            f.write(f'Listen {self.socket}\nLogLevel info\nWebInterface No\nBrowsing No\n'
                    '<Location />\n  Order allow,deny\n  Allow all\n</Location>\n')
        with open(os.path.join(self.folder, 'cups-files.conf'), 'w') as f:
            for key, value in (('ServerRoot', ''), ('RequestRoot', 'spool'),
                               ('CacheDir', 'cache'), ('StateDir', 'state'),
                               ('TempDir', 'spool'), ('AccessLog', 'log/access_log'),
                               ('ErrorLog', 'log/error_log'), ('PageLog', 'log/page_log')):
                f.write(f'{key} {os.path.join(self.folder, value).rstrip("/")}\n')
            f.write('ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n')
        self.write_queue_settings()
        self.process = subprocess.Popen(
            ['cupsd', '-f', '-c', os.path.join(self.folder, 'cupsd.conf'),
             '-s', os.path.join(self.folder, 'cups-files.conf')],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while not os.path.exists(self.socket):
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError('cupsd did not start:\n' + self.diagnostics())
            time.sleep(0.1)
        subprocess.run(['lpadmin', '-p', PRINTER, '-E', '-v', f'cups-pdf:/{self.instance}',
                        '-P', PPD],
                       env=self.env, check=True, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def write_queue_settings(self):
        """The instance's settings: its output and log folders (cups-pdf
        takes the rest of a line as the value, spaces included)."""
        try:
            with open(self.settings, 'w') as f:
                f.write(f'Out {self.output}\nLog {os.path.join(self.folder, "log")}\n'
                        'LogType 7\n')
        except OSError as error:
            raise RuntimeError(f'the PDF queue\'s settings could not be written: {error}')

    def idle(self):
        result = subprocess.run(['lpstat', '-o', PRINTER], env=self.env, timeout=30,
                                capture_output=True, text=True)
        return result.returncode == 0 and not result.stdout.strip()

    def diagnostics(self):
        """The server's and the queue's logs, its jobs and its output
        folder, for a failure's report."""
        parts = []
        log = os.path.join(self.folder, 'log')
        for name in sorted(os.listdir(log)) if os.path.isdir(log) else []:
            with open(os.path.join(log, name), errors='replace') as f:
                lines = f.readlines()
            parts.append(f'--- {name} (last 40 of {len(lines)} lines)\n' + ''.join(lines[-40:]))
        if self.process and self.process.poll() is None:
            jobs = subprocess.run(['lpstat', '-W', 'all', '-o', PRINTER], env=self.env,
                                  timeout=30, capture_output=True, text=True)
            parts.append('--- jobs\n' + jobs.stdout + jobs.stderr)
        found = [f'{name} ({os.path.getsize(os.path.join(self.output, name))} bytes)'
                 for name in sorted(listing(self.output))]
        parts.append(f'--- output folder {self.output}: ' + (', '.join(found) or 'empty'))
        return '\n'.join(parts)

    def stop(self):
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.settings)
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


@contextlib.contextmanager
def print_session(session, prefix):
    """A CUPS server with the PDF queue, and the prefix's Wine session begun
    with the server in its environment; both end afterwards. Yields the
    server."""
    cups = Cups()
    try:
        cups.start()
        subprocess.run([session, 'start', prefix], env=cups.env, check=True, timeout=300,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        yield cups
    finally:
        subprocess.run([session, 'stop', prefix], timeout=60, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cups.stop()


def report(failures, cups_diagnostics=''):
    """Prints the failures, and with them what the print server saw; the
    exit status of the test."""
    for failure in failures:
        print('FAILED:', failure, flush=True)
    if failures and cups_diagnostics:
        print(cups_diagnostics, flush=True)
    return 1 if failures else 0


def listing(folder):
    return set(os.listdir(folder)) if os.path.isdir(folder) else set()


def job_files(cups):
    """The PDF files of the server's output folder, with the times they
    were written."""
    files = {}
    for name in listing(cups.output):
        try:
            files[name] = os.stat(os.path.join(cups.output, name)).st_mtime_ns
        except OSError:
            pass
    return files


def no_job(cups, timeout):
    """Why no job file was taken: none arrived, or the queue kept its job
    (a failed filter stops the queue, which then never goes idle)."""
    held = '' if cups.idle() else ', and the queue still holds a job'
    return f'no PDF arrived within {timeout} s{held}'


def wait_for_job(cups, before, timeout):
    """The path of the job file written since before, once the queue is
    idle; None when none arrived in time."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        now = job_files(cups)
        new = sorted(name for name, stamp in now.items() if before.get(name) != stamp)
        if new and cups.idle():
            time.sleep(0.5)  # cups-pdf writes the file before it ends
            return os.path.join(cups.output, new[-1])
        time.sleep(0.2)
    return None


def pdf_pages(path):
    info = subprocess.run(['pdfinfo', path], capture_output=True, text=True, timeout=30).stdout
    pages = int(next(l for l in info.splitlines() if l.startswith('Pages:')).split()[1])
    size = next(l for l in info.splitlines() if l.startswith('Page size:')).split()[2:5]
    return pages, (float(size[0]), float(size[2]))


def page_colours(path):
    """R, G, B or W for each page, from its ink coverage."""
    out = subprocess.run(['gs', '-q', '-o', '-', '-sDEVICE=inkcov', path],
                         capture_output=True, text=True, timeout=60).stdout
    names = []
    for line in out.splitlines():
        c, m, y, _ = (float(v) for v in line.split()[:4])
        used = (c > INK_USED, m > INK_USED, y > INK_USED)
        names.append({(False, True, True): 'R', (True, False, True): 'G',
                      (True, True, False): 'B', (False, False, False): 'W'}.get(used, '?'))
    return ''.join(names)


def sample_pixels(path, page, points):
    """The RGB colours at (fractions of width, height) of a page, via pdftoppm."""
    result = subprocess.run(['pdftoppm', '-r', '20', '-f', str(page), '-l', str(page), path],
                            capture_output=True, timeout=60)
    data = result.stdout
    parts = data.split(maxsplit=4)  # P6 width height maxval pixels
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    colours = []
    for fx, fy in points:
        x, y = int(fx * width), int(fy * height)
        r, g, b = pixels[3 * (y * width + x):3 * (y * width + x) + 3]
        colours.append('R' if r > 200 and g < 80 and b < 80 else
                       'G' if g > 200 and r < 80 and b < 80 else
                       'B' if b > 200 and r < 80 and g < 80 else
                       'C' if g > 200 and b > 200 and r < 80 else
                       'M' if r > 200 and b > 200 and g < 80 else
                       'W' if min(r, g, b) > 200 else '?')
    return ''.join(colours)


def run_job(args, cups, fixture, options):
    """Prints and returns the path of the PDF that arrived."""
    session, prefix, harness, deadline_of_test = args
    if time.time() > deadline_of_test:
        raise AssertionError('not run: the test ran out of time')
    before = job_files(cups)
    # Its own process group, so that a harness that does not end goes with
    # the session script that started it.
    process = subprocess.Popen([session, 'run', prefix, harness, fixture, PRINTER] + options,
                               env=cups.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True, start_new_session=True)
    try:
        output, _ = process.communicate(timeout=HARNESS_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        raise AssertionError(f'harness {options} did not end within {HARNESS_TIMEOUT} s')
    result = subprocess.CompletedProcess(process.args, process.returncode, output, '')
    if result.returncode != 0:
        raise AssertionError(f'harness {options} failed ({result.returncode}): '
                             f'{result.stdout}{result.stderr}')
    path = wait_for_job(cups, before, JOB_TIMEOUT)
    if not path:
        raise AssertionError(f'{no_job(cups, JOB_TIMEOUT)}: {options}')
    return path


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    session, prefix, harness, work = argv[1:]
    for tool in ('cupsd', 'lpadmin', 'pdfinfo', 'gs', 'pdftoppm'):
        if not shutil.which(tool) or not os.path.exists(PPD):
            print(f'skipped: {tool} or the cups-pdf queue description is missing')
            return 0
    os.makedirs(work, exist_ok=True)
    three = os.path.join(work, 'three colours.pdf')
    write_pdf(three, [RED, GREEN, BLUE])
    failures = []
    diagnostics = ''
    scenarios = [
        ('collated copies', ['copies=2', 'collate'], 'RGBRGB'),
        ('uncollated copies', ['copies=2'], 'RRGGBB'),
        ('reverse order', ['reverse'], 'BGR'),
        ('odd page numbers', ['subset=1'], 'RB'),
        ('even page numbers', ['subset=2'], 'G'),
        ('GDI printer driver', ['driver=gdi', 'range=2-3'], 'GB'),
        # Last: it leaves the printer's default at two collated copies.
        ("the printer's own copies", ['printer-copies=2'], 'RGBRGB'),
    ]
    with print_session(session, prefix) as cups:
        job_args = (session, prefix, harness, time.time() + TOTAL_TIMEOUT)
        for name, driver in (('two up, PostScript driver', []),
                             ('two up, GDI printer driver', ['driver=gdi'])):
            try:
                path = run_job(job_args, cups, three, ['nup=2x1'] + driver)
                pages, _ = pdf_pages(path)
                first = sample_pixels(path, 1, [(0.25, 0.5), (0.75, 0.5)])
                second = sample_pixels(path, 2, [(0.25, 0.5), (0.75, 0.5)])
                if pages != 2 or first != 'RG' or second != 'BW':
                    failures.append(f'{name}: {pages} sheets, {first} and {second}')
                else:
                    print(f'ok: {name}: {first} / {second}', flush=True)
            except (AssertionError, subprocess.TimeoutExpired) as error:
                failures.append(f'{name}: {error}')
        # Printing without the dialog shows the progress window, whose
        # Cancel ends the run early: part of the 9000 sheets arrives.
        # That many, so that a loaded machine's worker is still
        # printing when Cancel comes.
        try:
            path = run_job(job_args, cups, three, ['copies=3000', 'collate', 'cancel'])
            pages, _ = pdf_pages(path)
            if not 1 <= pages < 9000:
                failures.append(f'cancelled run: {pages} pages arrived')
            else:
                print(f'ok: cancelled run: {pages} of 9000 pages arrived', flush=True)
        except (AssertionError, subprocess.TimeoutExpired) as error:
            failures.append(f'cancelled run: {error}')
        for name, options, expected in scenarios:
            try:
                path = run_job(job_args, cups, three, options)
                pages, size = pdf_pages(path)
                colours = page_colours(path)
                if pages != len(expected) or colours != expected:
                    failures.append(f'{name}: {pages} pages {colours}, expected {expected}')
                elif min(size) < 500:
                    failures.append(f'{name}: page size {size}')
                else:
                    print(f'ok: {name}: {colours} on {size[0]:.0f} x {size[1]:.0f} pt',
                          flush=True)
            except (AssertionError, subprocess.TimeoutExpired) as error:
                failures.append(f'{name}: {error}')
        if failures:
            diagnostics = cups.diagnostics()
    return report(failures, diagnostics)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
