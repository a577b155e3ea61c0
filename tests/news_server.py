#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the news feed tests.

Usage: news_server.py ROUTES.json PORT_FILE LOG_FILE

ROUTES.json maps a request path to what the server does with it:
  {"status": 200, "body": "...", "headers": {...}}   answer
  {"status": 302, "location": "/other"}              redirect
  {"hang": true}                                     read the request, never answer
  {"length": N}                                      announce N bytes of body (default: the body's size;
                                                     null sends no Content-Length and closes instead)
  {"trickle": N}                                     send the body at N bytes a second
Unknown paths get a 404. Every request is appended to LOG_FILE as one JSON line.
The chosen port is written to PORT_FILE once the server listens. The server stops
by itself after a while, so nothing outlives a test that died.
"""

import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LIFETIME_SECONDS = 120
HANG_SECONDS = 90

routes_path, port_path, log_path = sys.argv[1:4]

with open(routes_path, encoding="utf-8") as f:
    routes = json.load(f)

log_lock = threading.Lock()
stopping = threading.Event()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""

        with log_lock, open(log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"method": self.command, "path": self.path,
                                  "bodyLength": len(body)}) + "\n")

        route = routes.get(self.path, {"status": 404, "body": "error 404 not found"})

        if route.get("hang"):
            stopping.wait(HANG_SECONDS)
            return

        payload = route.get("body", "").encode("utf-8")
        # With the server's name and the date first, as real servers send them.
        self.send_response(route.get("status", 200))

        if "location" in route:
            self.send_header("Location", route["location"])

        announced = route.get("length", len(payload))
        if announced is not None:
            self.send_header("Content-Length", str(announced))

        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)

        self.end_headers()

        rate = route.get("trickle")
        if rate:
            # Ten small writes a second, so the client never waits long for a byte.
            piece = max(1, int(rate) // 10)
            try:
                for start in range(0, len(payload), piece):
                    if stopping.is_set():
                        return
                    self.wfile.write(payload[start:start + piece])
                    self.wfile.flush()
                    time.sleep(piece / float(rate))
            except OSError:
                pass
            return

        self.wfile.write(payload)
        self.wfile.flush()

    do_GET = handle_any
    do_POST = handle_any


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True

tmp = port_path + ".part"
with open(tmp, "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.replace(tmp, port_path)

threading.Thread(target=server.serve_forever, daemon=True).start()
deadline = time.monotonic() + LIFETIME_SECONDS
while time.monotonic() < deadline:
    time.sleep(0.2)
stopping.set()
server.shutdown()
