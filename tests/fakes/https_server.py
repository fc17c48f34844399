#!/usr/bin/env python3
"""An https server on 127.0.0.1 for the download tests.

  https_server.py PORTFILE CERTIFICATE KEY

Writes its port into PORTFILE once it listens. "/umleitung?ziel=ADDRESS" answers 302 to ADDRESS; every other
path answers 200 with the body "über https".
"""
import http.server
import os
import ssl
import sys
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        address = urllib.parse.urlsplit(self.path)
        if address.path == "/umleitung":
            self.send_response(302)
            self.send_header("Location", urllib.parse.parse_qs(address.query)["ziel"][0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = "über https".encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[2], sys.argv[3])
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(sys.argv[1] + ".neu", "w", encoding="utf-8") as port_file:
    port_file.write(str(server.server_address[1]))
os.replace(sys.argv[1] + ".neu", sys.argv[1])
server.serve_forever()
