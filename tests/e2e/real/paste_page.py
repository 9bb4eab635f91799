#!/usr/bin/python3
"""A page with one editable box, served on a free local port. What the box's paste and input
events see is appended to a log, one JSON object a line:
  {"event": "paste", "types": [...], "files": [{"name", "type", "size", "sha256"}], "at": ms}
  {"event": "input", "html": ..., "text": ..., "at": ms}
"at" is the page's wall clock (milliseconds since the epoch, fractional), for latency figures.

usage: paste_page.py PORT_FILE LOG_FILE   (PORT_FILE gets the port once the server listens)
"""
import http.server
import json
import os
import sys
import threading

PAGE = r"""<!doctype html>
<html><head><meta charset="utf-8"><title>paste-page</title>
<style>#box { width: 90%; height: 300px; border: 1px solid #888; }</style></head>
<body><div id="box" contenteditable="true"></div>
<script>
const box = document.getElementById('box');
const now = () => performance.timeOrigin + performance.now();
const send = (o) => fetch('/report', {method: 'POST', body: JSON.stringify(o)});
async function digest(file) {
  const bytes = await file.arrayBuffer();
  const hash = await crypto.subtle.digest('SHA-256', bytes);
  return Array.from(new Uint8Array(hash)).map(b => b.toString(16).padStart(2, '0')).join('');
}
box.addEventListener('paste', async (e) => {
  const at = now();
  const types = Array.from(e.clipboardData.types);
  const list = Array.from(e.clipboardData.files);
  const files = [];
  for (const f of list) {
    files.push({name: f.name, type: f.type, size: f.size, sha256: await digest(f)});
  }
  send({event: 'paste', types, files, at});
});
box.addEventListener('input', () => {
  send({event: 'input', html: box.innerHTML, text: box.innerText, at: now()});
});
window.addEventListener('load', () => { box.focus(); send({event: 'ready', at: now()}); });
</script></body></html>
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = PAGE.encode()
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get('Content-Length', '0'))
        data = json.loads(self.rfile.read(length))
        with LOCK, open(LOG, 'a', encoding='utf-8') as log:
            log.write(json.dumps(data, ensure_ascii=False) + '\n')
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


LOCK = threading.Lock()
LOG = sys.argv[2]
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
# Written whole, then renamed: a reader never sees half a number.
with open(sys.argv[1] + '.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + '.tmp', sys.argv[1])
server.serve_forever()
