#!/usr/bin/env python3
"""A Python package index on 127.0.0.1 in the "simple" form (PEP 503), serving tiny pure wheels made on the fly.

  paket_index.py PORTFILE NAME==VERSION[:DEPENDENCY,...] ...

Writes its port into PORTFILE once it listens. Each wheel is "py3-none-any" and declares the dependencies
given after the colon (as "Requires-Dist" lines). Wheels lie below "/files/", the project pages below
"/simple/{normalised name}/".
"""
import http.server
import io
import os
import re
import sys
import urllib.parse
import zipfile


def normalise(name):
    return re.sub(r"[-_.]+", "-", name).lower()


def wheel(name, version, dependencies):
    dist = re.sub(r"[-_.]+", "_", name)
    info = f"{dist}-{version}.dist-info"
    metadata = f"Metadata-Version: 2.1\nName: {name}\nVersion: {version}\n"
    metadata += "".join(f"Requires-Dist: {d}\n" for d in dependencies)
    files = {
        f"{info}/METADATA": metadata,
        f"{info}/WHEEL": "Wheel-Version: 1.0\nGenerator: paket_index\nRoot-Is-Purelib: true\nTag: py3-none-any\n",
        f"{dist}/__init__.py": "",
    }
    files[f"{info}/RECORD"] = "".join(f"{path},,\n" for path in files) + f"{info}/RECORD,,\n"
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as archive:
        for path, text in files.items():
            archive.writestr(path, text)
    return f"{dist}-{version}-py3-none-any.whl", data.getvalue()


projects = {}  # normalised name -> [file name]
files = {}  # file name -> bytes
for eintrag in sys.argv[2:]:
    requirement, _, dependencies = eintrag.partition(":")
    name, version = requirement.split("==")
    file_name, data = wheel(name, version, [d for d in dependencies.split(",") if d])
    projects.setdefault(normalise(name), []).append(file_name)
    files[file_name] = data


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = urllib.parse.unquote(self.path.split("?")[0])
        body, kind = None, "text/html"
        match = re.fullmatch(r"/simple/([^/]+)/?", path)
        if match and normalise(match.group(1)) in projects:
            links = "".join(f'<a href="/files/{urllib.parse.quote(f)}">{f}</a>\n' for f in projects[normalise(match.group(1))])
            body = f"<!DOCTYPE html><html><body>\n{links}</body></html>\n".encode()
        elif path.startswith("/files/") and path[len("/files/"):] in files:
            body, kind = files[path[len("/files/"):]], "application/octet-stream"
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1] + ".neu", "w", encoding="utf-8") as port_file:
    port_file.write(str(server.server_address[1]))
os.replace(sys.argv[1] + ".neu", sys.argv[1])
server.serve_forever()
