#!/usr/bin/env python3
"""A stand-in for the Studio backend, run as ComfyUI/main.py under the real command line.

It serves HTTP and a WebSocket ("/ws") on one port and follows a scenario given by environment variables:
  FAKE_COMFY_START_DELAY  seconds to wait before the port opens (a backend still starting)
  FAKE_COMFY_CRASH        exit at once with this code (a backend that dies right after its start)
  FAKE_COMFY_SCENARIO     JSON file: {"http": {"GET /path": {"status": 200, "body": ...}},
                                      "ws": [messages sent to each WebSocket client after the handshake]}
  FAKE_COMFY_LOG          file that gets one line per request: "METHOD /path"
It prints its command line first, so the log file of the backend shows how it was started.
"""
import base64
import hashlib
import http.server
import json
import os
import socketserver
import struct
import sys
import time

print("fake-comfyui", " ".join(sys.argv[1:]), flush=True)

if os.environ.get("FAKE_COMFY_CRASH"):
    print("fake-comfyui: crash", file=sys.stderr, flush=True)
    sys.exit(int(os.environ["FAKE_COMFY_CRASH"]))

delay = float(os.environ.get("FAKE_COMFY_START_DELAY", "0"))
if delay:
    time.sleep(delay)

host = sys.argv[sys.argv.index("--listen") + 1] if "--listen" in sys.argv else "127.0.0.1"
port = int(sys.argv[sys.argv.index("--port") + 1]) if "--port" in sys.argv else 8188

scenario = {}
if os.environ.get("FAKE_COMFY_SCENARIO"):
    with open(os.environ["FAKE_COMFY_SCENARIO"], encoding="utf-8") as f:
        scenario = json.load(f)


def log_request(method, path):
    if os.environ.get("FAKE_COMFY_LOG"):
        with open(os.environ["FAKE_COMFY_LOG"], "a", encoding="utf-8") as f:
            f.write(f"{method} {path}\n")


def ws_frame(text):
    data = text.encode("utf-8")
    if len(data) < 126:
        head = struct.pack("!BB", 0x81, len(data))
    elif len(data) < 65536:
        head = struct.pack("!BBH", 0x81, 126, len(data))
    else:
        head = struct.pack("!BBQ", 0x81, 127, len(data))
    return head + data


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, method):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
        del body
        log_request(method, self.path)
        route = self.path.split("?")[0]
        if method == "GET" and route == "/ws" and self.headers.get("Upgrade", "").lower() == "websocket":
            return self.websocket()
        reply = scenario.get("http", {}).get(f"{method} {route}")
        if reply is None:
            reply = {"status": 200, "body": {}} if route in ("/", "/system_stats") else {"status": 404, "body": {}}
        data = json.dumps(reply.get("body")).encode("utf-8")
        self.send_response(reply.get("status", 200))
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def websocket(self):
        key = self.headers.get("Sec-WebSocket-Key", "")
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        self.send_response(101, "Switching Protocols")
        self.send_header("Upgrade", "websocket")
        self.send_header("Connection", "Upgrade")
        self.send_header("Sec-WebSocket-Accept", accept.decode())
        self.end_headers()
        for message in scenario.get("ws", []):
            self.wfile.write(ws_frame(json.dumps(message)))
        self.wfile.flush()
        self.close_connection = True

    def do_GET(self):
        self.answer("GET")

    def do_POST(self):
        self.answer("POST")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


Server((host, port), Handler).serve_forever()
