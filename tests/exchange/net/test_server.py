"""A local HTTP or HTTPS server for the exchange tests, on 127.0.0.1 and a free port.

  test_server.py ROOT [CERT KEY]

Prints "PORT <n>" once listening. Every request is appended to ROOT/requests.jsonl as
{"method", "path", "headers": [[name, value], ...]}. Paths:
  /reply/NAME     the bytes of ROOT/NAME (200), or 404
  /files/NAME     ROOT/NAME with Range support (206 with Content-Range); query "mode=" changes it:
                  ignore-range (always 200, whole file), truncate (announces the whole length,
                  sends half, closes), no-length (no Content-Length, closes after the body),
                  error (500 with a short body)
  /named          a reply whose Content-Disposition names "../../evil name.bin"
  /redirect       302 to /reply/target.txt
  /hang           reads the request and never answers
"""
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

ROOT = sys.argv[1]
LOG_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        entry = {"method": self.command, "path": self.path,
                 "headers": [[k, v] for k, v in self.headers.items()]}
        with LOG_LOCK, open(os.path.join(ROOT, "requests.jsonl"), "a") as log:
            log.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def send_bytes(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        self.record()
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path.startswith("/reply/"):
            path = os.path.join(ROOT, url.path[len("/reply/"):])
            if not os.path.isfile(path):
                return self.send_bytes(404, b"missing")
            with open(path, "rb") as f:
                return self.send_bytes(200, f.read(), [("Content-Type", "application/json")])
        if url.path.startswith("/files/"):
            return self.send_file(os.path.join(ROOT, url.path[len("/files/"):]),
                                  query.get("mode", [""])[0])
        if url.path == "/named":
            return self.send_bytes(200, b"named body", [
                ("Content-Disposition", 'attachment; filename="../../evil name.bin"')])
        if url.path == "/redirect":
            return self.send_bytes(302, b"", [("Location", "/reply/target.txt")])
        if url.path == "/hang":
            time.sleep(30)
            return
        self.send_bytes(404, b"unknown")

    def send_file(self, path, mode):
        with open(path, "rb") as f:
            data = f.read()
        if mode == "error":
            return self.send_bytes(500, b"server error")
        start = 0
        wanted = self.headers.get("Range", "")
        if wanted.startswith("bytes=") and mode != "ignore-range":
            start = int(wanted[len("bytes="):].split("-")[0])
            if start >= len(data):
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % len(data))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        part = data[start:]
        self.send_response(206 if start else 200)
        if start:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        if mode == "no-length":
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(part)
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(part)))
        self.end_headers()
        if mode == "truncate":
            self.wfile.write(part[: len(part) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(part)

    do_GET = do_POST = do_HEAD = do_PUT = do_OPTIONS = do_DELETE = do_TRACE = handle_any
    do_CONNECT = handle_any


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) > 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
