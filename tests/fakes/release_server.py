#!/usr/bin/env python3
"""A release download server on 127.0.0.1: serves the files of a folder, 404 for anything else.

Usage: release_server.py FOLDER PORT_FILE REQUEST_LOG. It binds a free port and writes it to PORT_FILE once it
listens; every request path is appended to REQUEST_LOG.
"""
import http.server
import os
import sys

folder, port_file, request_log = sys.argv[1:4]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(request_log, "a", encoding="utf-8") as f:
            f.write(self.path + "\n")
        path = os.path.join(folder, os.path.basename(self.path))
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
