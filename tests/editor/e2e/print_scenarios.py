#!/usr/bin/env python3
"""End-to-end printing: File > Print in the editor, to a CUPS PDF queue.

Usage: print_scenarios.py WINE_SESSION PREFIX KWE_EXE DRIVER_EXE WORK

Like the print engine's CUPS test (whose server helper it uses), it runs in
the print tests' own prefix and Wine session, begun with a private CUPS
server and its PDF queue in the environment. Each scenario starts the real
editor on a fixture of pages filled with one colour each through the driver
(kwe_e2e print), which works the Print dialog as a user would; the PDF that
cups-pdf writes into the server's own folder is then checked by meaning: its
page count with pdfinfo and which page lies where on each sheet from the
colours pdftoppm samples there. (The printer's PostScript carries text as drawn glyphs without their
characters, so the text of the sheets cannot be read back.) Every wait is
bounded; the server is stopped at the end.
"""

import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'services',
                                'print', 'win'))
import cups_print_test as cups_support  # noqa: E402

# Seconds one driver run may take, and a job from the editor to the PDF.
DRIVER_TIMEOUT = 150
JOB_TIMEOUT = 60
# Collated copies of the five pages the cancelled job would print without
# Cancel: enough that the job is still printing when Cancel comes, even when
# a loaded machine lets the worker run far ahead of the progress window
# (with 200 copies, all 1,000 sheets were once printed before the click).
CANCEL_COPIES = 1000


def win(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


# The five pages of the fixture: red, green, blue, cyan, magenta.
COLOURS = {'R': '1 0 0', 'G': '0 1 0', 'B': '0 0 1', 'C': '0 1 1', 'M': '1 0 1'}
PAGE_OF = {name: number for number, name in enumerate('RGBCM', 1)}


def sheets(path, pages, points):
    """The page numbers at the points of each sheet (0 for white paper)."""
    found = []
    for sheet in range(1, pages + 1):
        colours = cups_support.sample_pixels(path, sheet, points)
        found.append([PAGE_OF.get(c, 0) for c in colours])
    return found


def run_driver(args, cups, fixture, options, log):
    session, prefix, kwe, driver = args
    before = cups_support.job_files(cups)
    command = [session, 'run', prefix, driver, 'print', win(kwe + '.so'), win(fixture),
               'printer=' + cups_support.PRINTER] + options
    process = subprocess.Popen(command, env=cups.env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)
    try:
        output, _ = process.communicate(timeout=DRIVER_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        raise AssertionError(f'the driver did not end within {DRIVER_TIMEOUT} s:\n{output}')
    log.write(output)
    if process.returncode != 0:
        raise AssertionError(f'the driver failed ({process.returncode}):\n{output}')
    path = cups_support.wait_for_job(cups, before, JOB_TIMEOUT)
    if not path:
        raise AssertionError(cups_support.no_job(cups, JOB_TIMEOUT))
    return path


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    session, prefix, kwe, driver, work = argv[1:]
    for tool in ('cupsd', 'lpadmin', 'pdfinfo', 'pdftoppm'):
        if not shutil.which(tool) or not os.path.exists(cups_support.PPD):
            print(f'skipped: {tool} or the cups-pdf queue description is missing')
            return 0
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    fixtures = {'five': os.path.join(work, 'five pages.pdf'),
                'three': os.path.join(work, 'three pages.pdf')}
    cups_support.write_pdf(fixtures['five'], [COLOURS[c] for c in 'RGBCM'])
    cups_support.write_pdf(fixtures['three'], [COLOURS[c] for c in 'RGB'])
    screen = os.path.join(work, 'print dialog.bmp')
    two_up_screen = os.path.join(work, 'print dialog two up.bmp')
    progress_screen = os.path.join(work, 'progress.bmp')
    middle = [(0.5, 0.5)]
    # Two pages per sheet lie one above the other.
    halves = [(0.5, 0.25), (0.5, 0.75)]

    def check_range(path, pages):
        found = sheets(path, pages, middle)
        return pages == 6 and found == [[2], [3], [4], [2], [3], [4]], f'{pages} sheets {found}'

    def check_two_up(path, pages):
        found = sheets(path, pages, halves)
        return pages == 3 and found == [[1, 2], [3, 4], [5, 0]], f'{pages} sheets {found}'

    def check_page_two(path, pages):
        found = sheets(path, pages, middle)
        return pages == 1 and found == [[2]], f'{pages} sheets {found}'

    def check_cancel(path, pages):
        return 1 <= pages < 5 * CANCEL_COPIES, f'{pages} of {5 * CANCEL_COPIES} sheets'

    scenarios = [
        ('pages 2-4, two copies collated', 'five',
         ['range=2-4', 'copies=2', 'collate', 'screen=' + win(screen)], check_range),
        ('two pages per sheet', 'five', ['two-up', 'screen=' + win(two_up_screen)],
         check_two_up),
        ('page 2 of three', 'three', ['range=2-2'], check_page_two),
        ('cancel after the first sheet', 'five', [f'copies={CANCEL_COPIES}', 'collate', 'cancel',
                                          'progress-screen=' + win(progress_screen)],
         check_cancel),
    ]
    failures, diagnostics = [], ''
    with open(os.path.join(work, 'driver.log'), 'w') as log:
        with cups_support.print_session(session, prefix) as cups:
            for name, fixture, options, check in scenarios:
                try:
                    path = run_driver((session, prefix, kwe, driver), cups,
                                      fixtures[fixture], options, log)
                    pages, _ = cups_support.pdf_pages(path)
                    ok, seen = check(path, pages)
                    if ok:
                        print(f'ok: {name}: {seen}', flush=True)
                    else:
                        failures.append(f'{name}: {seen}')
                except (AssertionError, subprocess.TimeoutExpired) as error:
                    failures.append(f'{name}: {error}')
            if failures:
                diagnostics = cups.diagnostics()
    for picture in (screen, two_up_screen, progress_screen):
        if os.path.exists(picture):
            print(f'written for a person to look at: {picture}')
    return cups_support.report(failures, diagnostics)

if __name__ == '__main__':
    sys.exit(main(sys.argv))
