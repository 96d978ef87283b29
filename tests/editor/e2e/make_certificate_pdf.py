"""Writes, into the folder given, an identity as a PKCS#12 file (mine.pfx,
password "pagewright") and two one-page documents encrypted with the
public-key handler: mine.pdf for that identity and theirs.pdf for another
one the folder keeps no key of. Each page is a red square on white.

    make_certificate_pdf.py FOLDER
"""

import datetime
import hashlib
import os
import subprocess
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.hazmat.primitives.serialization import pkcs12
from cryptography.x509.oid import NameOID

PFX_PASSWORD = b"pagewright"
# Every permission: the record's last four bytes, most significant first.
PERMISSIONS = b"\xff\xff\xff\xfc"
KEY_LENGTH = 16


def full_length_key():
    """An RSA key every part of which fills its field: the system's key
    import of PKCS#12 files under Wine mangles parts with leading zero bytes."""
    while True:
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        numbers = key.private_numbers()
        half = [numbers.p, numbers.q, numbers.dmp1, numbers.dmq1, numbers.iqmp]
        if numbers.d.bit_length() > 2040 and all(part.bit_length() > 1016 for part in half):
            return key


def certificate_for(key, name):
    subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, name)])
    now = datetime.datetime.now(datetime.timezone.utc)
    return (x509.CertificateBuilder().subject_name(subject).issuer_name(subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=3650))
            .sign(key, hashes.SHA256()))


def envelope_for(certificate, record, folder):
    pem = os.path.join(folder, "recipient.pem")
    with open(pem, "wb") as out:
        out.write(certificate.public_bytes(serialization.Encoding.PEM))
    return subprocess.run(["openssl", "cms", "-encrypt", "-binary", "-outform", "DER", "-aes256",
                           "-recip", pem], input=record, check=True, capture_output=True).stdout


def rc4(key, data):
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) & 255
        state[i], state[j] = state[j], state[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) & 255
        j = (j + state[i]) & 255
        state[i], state[j] = state[j], state[i]
        out.append(byte ^ state[(state[i] + state[j]) & 255])
    return bytes(out)


def object_key(file_key, number):
    digest = hashlib.md5(file_key + number.to_bytes(3, "little") + b"\0\0").digest()
    return digest[:min(len(file_key) + 5, 16)]


def encrypted_document(certificate, folder):
    seed = os.urandom(20)
    envelope = envelope_for(certificate, seed + PERMISSIONS, folder)
    file_key = hashlib.sha1(seed + envelope).digest()[:KEY_LENGTH]
    content = b"1 0 0 rg 156 246 300 300 re f"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), rc4(object_key(file_key, 4),
                                                                        content)),
        b"<< /Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s5 /V 4 /Length 128 "
        b"/CF << /DefaultCryptFilter << /CFM /V2 /Length 16 /Recipients [<" +
        envelope.hex().encode() + b">] >> >> /StmF /DefaultCryptFilter "
        b"/StrF /DefaultCryptFilter >>",
    ]
    body = bytearray(b"%PDF-1.6\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, text in enumerate(objects, 1):
        offsets.append(len(body))
        body += b"%d 0 obj\n%s\nendobj\n" % (number, text)
    start = len(body)
    body += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        body += b"%010d 00000 n \n" % offset
    body += (b"trailer\n<< /Size %d /Root 1 0 R /Encrypt 5 0 R /ID [<%s><%s>] >>\n"
             b"startxref\n%d\n%%%%EOF\n" % (len(objects) + 1, b"00" * 16, b"00" * 16, start))
    return bytes(body)


def main():
    folder = sys.argv[1]
    mine = full_length_key()
    mine_certificate = certificate_for(mine, "Pagewright test recipient")
    theirs = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    with open(os.path.join(folder, "mine.pfx"), "wb") as out:
        out.write(pkcs12.serialize_key_and_certificates(
            b"mine", mine, mine_certificate, None,
            serialization.BestAvailableEncryption(PFX_PASSWORD)))
    with open(os.path.join(folder, "mine.pdf"), "wb") as out:
        out.write(encrypted_document(mine_certificate, folder))
    with open(os.path.join(folder, "theirs.pdf"), "wb") as out:
        out.write(encrypted_document(certificate_for(theirs, "Someone else"), folder))


if __name__ == "__main__":
    main()
