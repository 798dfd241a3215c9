#!/usr/bin/env python3
"""A small HTTP file server for tests, bound to 127.0.0.1 on a port the OS chooses.

Command line (the interface other tests rely on; keep it stable):

  http_server.py --root DIR [--port-file FILE] [--log FILE]
                 [--cut-after BYTES] [--cut-count N]
                 [--rate BYTES_PER_SECOND] [--fail-first N] [--fail-status CODE]
                 [--stall] [--stop-after N] [--delay SECONDS]
                 [--stall-after BYTES] [--stall-count N] [--endless]
                 [--give-up SECONDS]

  --root DIR          folder served; URL paths map to files below it (GET and HEAD).
                      Missing files (and paths that leave DIR) answer 404.
  --port-file FILE    the chosen port is written to FILE (atomically, via a rename) once
                      the server listens. The port is always printed as the first line
                      of standard output as well.
  --log FILE          appends one JSON object per request: {"method", "path", "range",
                      "accept", "status"}.
  --cut-after BYTES   a body is cut short: after BYTES bytes the connection is closed
                      (the Content-Length still announces the whole body).
  --cut-count N       only the first N bodies are cut (default: every body).
  --rate BPS          bodies are sent at about BPS bytes per second.
  --fail-first N      the first N requests answer --fail-status (default 503).
  --stall             requests are read but never answered (the connection stays open).
  --stop-after N      N requests are served normally, every later one stalls.
  --delay SECONDS     every request waits SECONDS before it is answered (a slow API).
  --stall-after BYTES a body stops after BYTES bytes and the connection stays open, silent.
  --stall-count N     only the first N bodies stall (default: every body).
  --endless           every GET of an existing file answers 200 with an endless body (its
                      bytes repeated, no Content-Length), paced by --rate when given.
  --give-up SECONDS   a stalled answer or an endless body is held at most SECONDS (default
                      20), then its connection is closed: a client whose own guard broke
                      fails in seconds instead of hanging its test.

Range requests ("bytes=START-" and "bytes=START-END") answer 206 with Content-Range;
a START at or past the end answers 416 with "Content-Range: bytes */SIZE".
The server runs until it is killed (SIGTERM or SIGINT end it quietly) or the process that
started it ends.
"""

import argparse
import http.server
import json
import os
import signal
import socketserver
import sys
import threading
import time

CHUNK = 64 * 1024


class State:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.requests = 0
        self.faults = {"cut": 0, "stall": 0}

    def next_request(self):
        with self.lock:
            self.requests += 1
            return self.requests

    def take_cut(self):
        return self.take_fault("cut", self.args.cut_after, self.args.cut_count)

    def take_stall(self):
        return self.take_fault("stall", self.args.stall_after, self.args.stall_count)

    def take_fault(self, kind, after, count):
        """Whether this body gets the fault: it is asked for, and not yet used `count` times."""
        if after is None:
            return False
        with self.lock:
            if count is not None and self.faults[kind] >= count:
                return False
            self.faults[kind] += 1
            return True

    def log(self, entry):
        if not self.args.log:
            return
        with self.lock:
            with open(self.args.log, "a", encoding="utf-8") as out:
                out.write(json.dumps(entry) + "\n")


def parse_range(header, size):
    """(start, end) inclusive, or None for no usable range; 'unsatisfiable' past the end."""
    if not header or not header.startswith("bytes="):
        return None
    spec = header[len("bytes="):].split(",")[0].strip()
    start_text, _, end_text = spec.partition("-")
    if not start_text:
        return None  # suffix ranges are not needed by our clients
    try:
        start = int(start_text)
        end = int(end_text) if end_text else size - 1
    except ValueError:
        return None
    if start >= size:
        return "unsatisfiable"
    return start, min(end, size - 1)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestHTTP/1"

    def log_message(self, format, *args):  # noqa: A002 - quiet by default
        pass

    @property
    def state(self):
        return self.server.state

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def stall(self):
        time.sleep(self.state.args.give_up)
        self.close_connection = True
        try:
            self.connection.shutdown(2)
        except OSError:
            pass

    def record(self, status):
        self.state.log({
            "method": self.command,
            "path": self.path,
            "range": self.headers.get("Range"),
            "accept": self.headers.get("Accept"),
            "status": status,
        })

    def local_file(self):
        root = os.path.realpath(self.state.args.root)
        relative = self.path.split("?", 1)[0].split("#", 1)[0]
        from urllib.parse import unquote
        path = os.path.realpath(os.path.join(root, unquote(relative).lstrip("/")))
        if path != root and not path.startswith(root + os.sep):
            return None
        return path if os.path.isfile(path) else None

    def answer_status(self, status, extra_headers=()):
        body = (str(status) + "\n").encode()
        # Logged before the client can see the answer, so a test reading the log after its
        # client ended always finds the request.
        self.record(status)
        self.send_response(status)
        for name, value in extra_headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def answer(self, send_body):
        args = self.state.args
        number = self.state.next_request()
        if args.delay:
            time.sleep(args.delay)
        if args.stall or (args.stop_after is not None and number > args.stop_after):
            self.record(None)
            self.stall()
            return
        if args.fail_first and number <= args.fail_first:
            self.answer_status(args.fail_status)
            return
        path = self.local_file()
        if path is None:
            self.answer_status(404)
            return
        if args.endless:
            self.answer_endless(path, send_body)
            return
        size = os.path.getsize(path)
        wanted = parse_range(self.headers.get("Range"), size)
        if wanted == "unsatisfiable":
            self.answer_status(416, [("Content-Range", "bytes */%d" % size)])
            return
        start, end = (0, size - 1) if wanted is None else wanted
        status = 200 if wanted is None else 206
        self.record(status)
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Content-Length", str(max(end - start + 1, 0)))
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        self.end_headers()
        if send_body:
            self.send_body(path, start, end)

    def answer_endless(self, path, send_body):
        self.record(200)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        self.close_connection = True
        if not send_body:
            return
        with open(path, "rb") as source:
            block = source.read(CHUNK) or b"x"
        began = time.monotonic()
        sent = 0
        while time.monotonic() - began < self.state.args.give_up:
            try:
                self.wfile.write(block)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                return
            sent += len(block)
            self.pace(sent, began)

    # Holds the body back to --rate bytes a second, counted from when it began.
    def pace(self, sent, began):
        rate = self.state.args.rate
        if rate:
            ahead = sent / rate - (time.monotonic() - began)
            if ahead > 0:
                time.sleep(ahead)

    def send_body(self, path, start, end):
        args = self.state.args
        limit = end - start + 1
        stall = False
        if self.state.take_cut():
            limit = min(limit, args.cut_after)
            self.close_connection = True
        elif self.state.take_stall():
            limit = min(limit, args.stall_after)
            stall = True
        began = time.monotonic()
        sent = 0
        with open(path, "rb") as source:
            source.seek(start)
            while sent < limit:
                block = source.read(min(CHUNK, limit - sent))
                if not block:
                    break
                try:
                    self.wfile.write(block)
                    self.wfile.flush()
                except (BrokenPipeError, ConnectionResetError):
                    return
                sent += len(block)
                self.pace(sent, began)
        if stall:
            self.stall()
            return
        if self.close_connection:
            try:
                self.connection.shutdown(2)
            except OSError:
                pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def write_port_file(path, port):
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="ascii") as out:
        out.write("%d\n" % port)
    os.replace(temporary, path)


def end_with_parent(parent):
    """A test killed by its own watchdog or by ctest leaves no server behind."""
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description="HTTP file server for tests")
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--cut-after", type=int)
    parser.add_argument("--cut-count", type=int)
    parser.add_argument("--rate", type=float)
    parser.add_argument("--delay", type=float)
    parser.add_argument("--fail-first", type=int, default=0)
    parser.add_argument("--fail-status", type=int, default=503)
    parser.add_argument("--stall", action="store_true")
    parser.add_argument("--stop-after", type=int)
    parser.add_argument("--stall-after", type=int)
    parser.add_argument("--stall-count", type=int)
    parser.add_argument("--endless", action="store_true")
    parser.add_argument("--give-up", type=float, default=20.0)
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    server = Server(("127.0.0.1", 0), Handler)
    server.state = State(args)
    port = server.server_address[1]
    print(port, flush=True)
    if args.port_file:
        write_port_file(args.port_file, port)
    threading.Thread(target=end_with_parent, args=(os.getppid(),), daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
