#!/usr/bin/python3
"""A small IPP print server of our own on loopback, healthy or misbehaving.

    fakeipp.py MODE [OUT_DIR]

Listens on 127.0.0.1 on a free port, prints the port on the first line of
standard output, and serves until killed. It answers CUPS-Get-Default and
Get-Printer-Attributes for one printer "Fake" (A4 with 5 mm margins,
300 dpi), Create-Job and Send-Document (the document is written to
OUT_DIR/job.pdf). MODE is "healthy", "tls-only", "dpcm" (the resolution stated
as 118 dots per centimetre), "unequal" (600 dots per inch across, 300 down),
"nopaper" (no paper stated, a driver named, its driver file not found),
"dripdriver" (the same, the driver file dripped without end), or BEHAVIOUR:STEP with STEP one of lookup,
create, send and BEHAVIOUR one of:
  drip      the answer one byte every 50 ms
  headers   endless header lines
  huge      an endless answer, of a length announced
  chunked   an endless answer in chunks
  toclose   an endless answer that the closing of the connection would end
  busy      server-error-busy
  busyonce  server-error-busy the first time, a healthy answer after
  garbage   bytes that are no HTTP, then the connection closed
  notipp    "200 OK" with a body that is no IPP
  drop      the connection closed without an answer
  silent    no answer at all
  refuse    client-error-bad-request, with a reason
  password  "401 Unauthorized", asking for a password
  slow      a healthy answer after 1.5 s
"""
import os
import socket
import struct
import sys
import threading
import time

OPS = {0x4001: "lookup", 0x000B: "lookup", 0x0005: "create", 0x0006: "send"}
# Whether "busyonce" was busy already, across connections.
BUSY_ONCE = []
BUSY_LOCK = threading.Lock()


def attr(tag, name, value):
    name = name.encode()
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value


def integer(name, value):
    return attr(0x21, name, struct.pack(">i", value))


def keyword(tag, name, value):
    return attr(tag, name, value.encode())


def collection(name, members):
    body = attr(0x34, name, b"")
    for member_name, member in members:
        body += attr(0x4A, "", member_name.encode()) + member
    return body + attr(0x37, "", b"")


def member_int(value):
    return attr(0x21, "", struct.pack(">i", value))


def member_col(members):
    body = attr(0x34, "", b"")
    for member_name, member in members:
        body += attr(0x4A, "", member_name.encode()) + member
    return body + attr(0x37, "", b"")


def printer_attributes(port, mode):
    size = member_col([("x-dimension", member_int(21000)), ("y-dimension", member_int(29700))])
    media_col = collection("media-col-default", [
        ("media-size", size),
        ("media-left-margin", member_int(500)), ("media-right-margin", member_int(500)),
        ("media-top-margin", member_int(500)), ("media-bottom-margin", member_int(500)),
    ])
    if mode == "dpcm":
        resolution = attr(0x32, "printer-resolution-default", struct.pack(">iib", 118, 118, 4))
    elif mode == "unequal":
        resolution = attr(0x32, "printer-resolution-default", struct.pack(">iib", 600, 300, 3))
    else:
        resolution = attr(0x32, "printer-resolution-default", struct.pack(">iib", 300, 300, 3))
    paper = media_col + keyword(0x44, "media-default", "iso_a4_210x297mm")
    if mode in ("nopaper", "dripdriver"):
        paper = keyword(0x41, "printer-make-and-model", "Fake Driver")
    return (b"\x04" + keyword(0x42, "printer-name", "Fake")
            + keyword(0x45, "printer-uri-supported", "ipp://127.0.0.1:%d/printers/Fake" % port)
            + paper + resolution)


def answer(status, request_id, body=b""):
    head = struct.pack(">BBHi", 2, 0, status, request_id)
    head += b"\x01" + keyword(0x47, "attributes-charset", "utf-8")
    head += keyword(0x48, "attributes-natural-language", "en")
    if status >= 0x0400:
        head += keyword(0x41, "status-message", "the fake printer takes no such page")
    return head + body + b"\x03"


def http(payload, status="200 OK"):
    return (("HTTP/1.1 %s\r\nContent-Type: application/ipp\r\nContent-Length: %d\r\n\r\n"
             % (status, len(payload))).encode() + payload)


def read_request(conn, buffered):
    while b"\r\n\r\n" not in buffered:
        data = conn.recv(65536)
        if not data:
            return None, b""
        buffered += data
    head, rest = buffered.split(b"\r\n\r\n", 1)
    if head.startswith(b"GET "):
        return b"GET", rest
    headers = {}
    for line in head.split(b"\r\n")[1:]:
        key, _, value = line.partition(b":")
        headers[key.strip().lower()] = value.strip()
    if headers.get(b"expect", b"").lower() == b"100-continue":
        conn.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
    if headers.get(b"transfer-encoding", b"").lower() == b"chunked":
        body = b""
        while True:
            while b"\r\n" not in rest:
                rest += conn.recv(65536)
            size_line, rest = rest.split(b"\r\n", 1)
            size = int(size_line.split(b";")[0], 16)
            while len(rest) < size + 2:
                rest += conn.recv(65536)
            body += rest[:size]
            rest = rest[size + 2:]
            if size == 0:
                return body, rest
    length = int(headers.get(b"content-length", b"0"))
    while len(rest) < length:
        data = conn.recv(65536)
        if not data:
            return None, b""
        rest += data
    return rest[:length], rest[length:]


def document_of(body):
    """The data after the IPP attributes of a request."""
    at = 8
    while at < len(body):
        tag = body[at]
        at += 1
        if tag == 0x03:
            return body[at:]
        if tag < 0x10:
            continue
        (name_length,) = struct.unpack(">H", body[at:at + 2])
        at += 2 + name_length
        (value_length,) = struct.unpack(">H", body[at:at + 2])
        at += 2 + value_length
    return b""


def misbehave(conn, behaviour, request_id):
    if behaviour == "drip":
        for byte in http(answer(0, request_id)):
            conn.sendall(bytes([byte]))
            time.sleep(0.05)
    elif behaviour == "headers":
        conn.sendall(b"HTTP/1.1 200 OK\r\n")
        while True:
            conn.sendall(b"X-Padding: " + b"x" * 60 + b"\r\n")
    elif behaviour == "huge":
        # 600 MB announced, and sent for as long as it is read.
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                     b"Content-Length: 600000000\r\n\r\n" + answer(0, request_id)[:-1])
        chunk = keyword(0x44, "padding", "y" * 1000) * 60
        while True:
            conn.sendall(chunk)
    elif behaviour in ("chunked", "toclose"):
        framing = (b"Transfer-Encoding: chunked\r\n" if behaviour == "chunked"
                   else b"Connection: close\r\n")
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n" + framing + b"\r\n")
        chunk = keyword(0x44, "padding", "y" * 1000) * 60

        def send(data):
            if behaviour == "chunked":
                data = b"%x\r\n" % len(data) + data + b"\r\n"
            conn.sendall(data)
        send(answer(0, request_id)[:-1])
        while True:
            send(chunk)
    elif behaviour == "busy":
        conn.sendall(http(answer(0x0507, request_id)))
        return True
    elif behaviour == "garbage":
        # What another service on the port would say.
        conn.sendall(b"SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n")
        time.sleep(0.2)
    elif behaviour == "notipp":
        conn.sendall(http(b"<html>this is not IPP at all, but a web page</html>"))
        return True
    elif behaviour == "drop":
        pass
    elif behaviour == "silent":
        time.sleep(3600)
    elif behaviour == "refuse":
        conn.sendall(http(answer(0x0400, request_id)))
        return True
    elif behaviour == "password":
        conn.sendall(b"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Fake\"\r\n"
                     b"Content-Length: 0\r\n\r\n")
        return True
    return False


def serve(conn, port, mode, out):
    behaviour, _, step = mode.partition(":")
    buffered = b""
    try:
        if mode == "tls-only":
            conn.recv(65536)
            # A TLS alert (handshake failure), as a server that speaks only TLS sends.
            conn.sendall(b"\x15\x03\x01\x00\x02\x02\x28")
            return
        while True:
            body, buffered = read_request(conn, buffered)
            if body == b"GET" and mode == "dripdriver":
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                             b"Content-Length: 100000\r\n\r\n")
                while True:
                    conn.sendall(b"*")
                    time.sleep(0.05)
            if body == b"GET":
                conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                continue
            if body is None or len(body) < 8:
                return
            _, operation, request_id = struct.unpack(">HHi", body[:8])
            if OPS.get(operation) == step and behaviour == "slow":
                time.sleep(1.5)
            elif OPS.get(operation) == step and behaviour == "busyonce":
                with BUSY_LOCK:
                    first = not BUSY_ONCE
                    BUSY_ONCE.append(True)
                if first:
                    misbehave(conn, "busy", request_id)
                    continue
            elif OPS.get(operation) == step:
                if misbehave(conn, behaviour, request_id):
                    continue
                return
            if OPS.get(operation) == "lookup":
                conn.sendall(http(answer(0, request_id, printer_attributes(port, mode))))
            elif operation == 0x0005:
                conn.sendall(http(answer(0, request_id, b"\x02" + integer("job-id", 7))))
            elif operation == 0x0006:
                if out:
                    with open(os.path.join(out, "job.pdf.part"), "wb") as pdf:
                        pdf.write(document_of(body))
                    os.rename(os.path.join(out, "job.pdf.part"), os.path.join(out, "job.pdf"))
                conn.sendall(http(answer(0, request_id, b"\x02" + integer("job-id", 7))))
            else:
                conn.sendall(http(answer(0x0501, request_id)))
    except OSError:
        pass
    finally:
        conn.close()


def die_with_parent():
    """A test that is killed must not leave its server behind (holding its output)."""
    try:
        import ctypes
        import signal
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def main():
    die_with_parent()
    mode = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else ""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    print(port, flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, port, mode, out), daemon=True).start()


if __name__ == "__main__":
    main()
