#!/usr/bin/env python3
"""A stand-in for the Studio backend, run as ComfyUI/main.py under the real command line.

It serves HTTP and a WebSocket ("/ws") on one port and follows a scenario given by environment variables:
  FAKE_COMFY_START_DELAY  seconds to wait before the port opens (a backend still starting)
  FAKE_COMFY_CRASH        exit at once with this code (a backend that dies right after its start)
  FAKE_COMFY_SCENARIO     JSON file: {"http": {"GET /path": {"status": 200, "body": ...}},
                                      "ws": [messages sent to each WebSocket client after the handshake],
                                      "ws_clients": {client id: [messages for that client instead]}}
                          After the backend's own "status" greeting, each message goes out as a text frame,
                          except {"_binary": text} (a binary preview frame), {"_raw": text} (a text frame as it
                          stands), {"_wait": seconds} (a pause), {"_until": path} (a pause until that file
                          exists: the test says when) and {"_hold": true} (the socket stays open until the
                          client leaves; the log then gets "CLOSE /ws?clientId=…").
  FAKE_COMFY_LOG          file that gets one line per request: "METHOD /path"
  FAKE_COMFY_PROMPTS      file that gets each accepted "/prompt" body as one JSON line
A scripted "http" answer wins over everything below. Otherwise the job endpoints answer as the backend does:
  POST /prompt            {"prompt": graph, "client_id": id}: 400 with "error" and "node_errors" for a graph
                          that is not an object or loads a picture missing from "input"; else 200 with
                          "prompt_id" (the scenario's "prompt_id" or a fresh uuid), "number" and "node_errors"
  GET /history/{id}       {} for an unknown job; for a known one, poll by poll, the scenario's "history" list
                          (its last element repeats): null answers {} (still queued or running), "done" the
                          finished entry with a file under "output" for each Save node, "broken" a 500 page
                          that is not JSON, and an object is the job's entry as it stands. Without a list,
                          the job is done at the first poll.
  GET /view               ?filename&subfolder&type ("output", "input" or "temp" below the working folder):
                          the file's bytes, 400 for a name that leaves its folder, 404 for a missing file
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
import threading
import time
import urllib.parse
import uuid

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


def ws_frame(text, opcode=0x1):
    data = text.encode("utf-8") if isinstance(text, str) else text
    if len(data) < 126:
        head = struct.pack("!BB", 0x80 | opcode, len(data))
    elif len(data) < 65536:
        head = struct.pack("!BBH", 0x80 | opcode, 126, len(data))
    else:
        head = struct.pack("!BBQ", 0x80 | opcode, 127, len(data))
    return head + data


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, method):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
        log_request(method, self.path)
        route, _, query = self.path.partition("?")
        if method == "GET" and route == "/ws" and self.headers.get("Upgrade", "").lower() == "websocket":
            return self.websocket()
        reply = scenario.get("http", {}).get(f"{method} {route}")
        if reply is None:
            if method == "POST" and route == "/prompt":
                return self.submit(body)
            if method == "GET" and route.startswith("/history/"):
                return self.history(urllib.parse.unquote(route[len("/history/"):]))
            if method == "GET" and route == "/view":
                return self.view(urllib.parse.parse_qs(query, keep_blank_values=True))
            reply = {"status": 200, "body": {}} if route in ("/", "/system_stats") else {"status": 404, "body": {}}
        self.send_json(reply.get("status", 200), reply.get("body"))

    def send_bytes(self, status, data, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def send_json(self, status, value):
        self.send_bytes(status, json.dumps(value).encode("utf-8"), "application/json")

    def submit(self, body):
        try:
            request = json.loads(body)
        except ValueError:
            return self.send_bytes(400, b"400: Bad Request", "text/plain")
        graph = request.get("prompt") if isinstance(request, dict) else None
        if not isinstance(graph, dict):
            return self.send_json(400, {"error": {"type": "invalid_prompt", "message": "Cannot execute because the prompt is not an object.", "details": "", "extra_info": {}}, "node_errors": {}})
        node_errors = {}
        for node_id, node in graph.items():
            if node.get("class_type") == "LoadImage":
                image = node.get("inputs", {}).get("image", "")
                if not os.path.isfile(os.path.join(os.getcwd(), "input", image)):
                    node_errors[node_id] = {"errors": [{"type": "value_not_in_list", "message": "Value not in list", "details": f"image: '{image}' not in []", "extra_info": {}}], "dependent_outputs": [], "class_type": "LoadImage"}
        if node_errors:
            return self.send_json(400, {"error": {"type": "prompt_outputs_failed_validation", "message": "Prompt outputs failed validation", "details": "", "extra_info": {}}, "node_errors": node_errors})
        with jobs_lock:
            prompt_id = scenario.get("prompt_id") or str(uuid.uuid4())
            jobs[prompt_id] = {"graph": graph, "polls": 0, "number": len(jobs)}
            number = jobs[prompt_id]["number"]
        if os.environ.get("FAKE_COMFY_PROMPTS"):
            with open(os.environ["FAKE_COMFY_PROMPTS"], "a", encoding="utf-8") as f:
                f.write(json.dumps(request) + "\n")
        self.send_json(200, {"prompt_id": prompt_id, "number": number, "node_errors": {}})

    def history(self, prompt_id):
        with jobs_lock:
            job = jobs.get(prompt_id)
            if job is None:
                return self.send_json(200, {})
            steps = scenario.get("history", ["done"])
            step = steps[min(job["polls"], len(steps) - 1)]
            job["polls"] += 1
        if step is None:
            return self.send_json(200, {})
        if step == "broken":
            return self.send_bytes(500, b"500 Internal Server Error", "text/plain")
        if step == "done":
            step = finished_entry(prompt_id, job)
        self.send_json(200, {prompt_id: step})

    def view(self, query):
        name = query.get("filename", [""])[0]
        subfolder = query.get("subfolder", [""])[0]
        kind = query.get("type", ["output"])[0]
        if kind not in ("output", "input", "temp") or not name or name[0] == "/" or ".." in name:
            return self.send_bytes(400, b"400: Bad Request", "text/plain")
        base = os.path.abspath(os.path.join(os.getcwd(), kind))
        path = os.path.abspath(os.path.join(base, subfolder, name))
        if os.path.commonpath([base, path]) != base:
            return self.send_bytes(403, b"403: Forbidden", "text/plain")
        if not os.path.isfile(path):
            return self.send_bytes(404, b"404: Not Found", "text/plain")
        with open(path, "rb") as f:
            data = f.read()
        content_type = {".png": "image/png", ".mp3": "audio/mpeg", ".mp4": "video/mp4"}.get(os.path.splitext(name)[1], "application/octet-stream")
        self.send_bytes(200, data, content_type)

    def websocket(self):
        key = self.headers.get("Sec-WebSocket-Key", "")
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        self.send_response(101, "Switching Protocols")
        self.send_header("Upgrade", "websocket")
        self.send_header("Connection", "Upgrade")
        self.send_header("Sec-WebSocket-Accept", accept.decode())
        self.end_headers()
        import urllib.parse
        client_id = urllib.parse.parse_qs(self.path.partition("?")[2]).get("clientId", [""])[0]
        messages = scenario.get("ws_clients", {}).get(client_id, scenario.get("ws", []))
        greeting = {"type": "status", "data": {"status": {"exec_info": {"queue_remaining": 0}}, "sid": client_id}}
        try:
            self.wfile.write(ws_frame(json.dumps(greeting)))
            for message in messages:
                if "_wait" in message:
                    self.wfile.flush()
                    time.sleep(message["_wait"])
                elif "_until" in message:
                    self.wfile.flush()
                    while not os.path.exists(message["_until"]):
                        time.sleep(0.01)
                elif "_binary" in message:
                    # A preview image: event type 1, format 2 (PNG), then the picture's bytes.
                    self.wfile.write(ws_frame(struct.pack(">II", 1, 2) + message["_binary"].encode("utf-8"), 0x2))
                elif "_raw" in message:
                    self.wfile.write(ws_frame(message["_raw"]))
                elif "_hold" in message:
                    self.wfile.flush()
                    while self.rfile.read(1):
                        pass
                    log_request("CLOSE", self.path)
                else:
                    self.wfile.write(ws_frame(json.dumps(message)))
            self.wfile.flush()
        except OSError:
            log_request("CLOSE", self.path)
        self.close_connection = True

    def do_GET(self):
        self.answer("GET")

    def do_POST(self):
        self.answer("POST")


jobs = {}
jobs_lock = threading.Lock()
save_nodes = {"SaveImage": ("images", ".png"), "SaveAudioMP3": ("audio", ".mp3")}


def finished_entry(prompt_id, job):
    """The history entry of a job that ran: one file per Save node, written below "output"."""
    outputs = {}
    for node_id, node in job["graph"].items():
        kind = save_nodes.get(node.get("class_type"))
        if kind is None:
            continue
        key, extension = kind
        name = f"{node.get('inputs', {}).get('filename_prefix', 'ComfyUI')}_{job['number'] + 1:05}_{extension}"
        folder = os.path.join(os.getcwd(), "output")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(f"fake {key} of {prompt_id} node {node_id}".encode("utf-8"))
        outputs[node_id] = {key: [{"filename": name, "subfolder": "", "type": "output"}]}
    now = int(time.time() * 1000)
    return {
        "prompt": [job["number"], prompt_id, job["graph"], {}, list(outputs)],
        "outputs": outputs,
        "status": {"status_str": "success", "completed": True, "messages": [
            ["execution_start", {"prompt_id": prompt_id, "timestamp": now}],
            ["execution_cached", {"nodes": [], "prompt_id": prompt_id, "timestamp": now}],
            ["execution_success", {"prompt_id": prompt_id, "timestamp": now}]]},
        "meta": {node_id: {"node_id": node_id, "display_node": node_id, "parent_node": None, "real_node_id": node_id} for node_id in outputs},
    }


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


Server((host, port), Handler).serve_forever()
