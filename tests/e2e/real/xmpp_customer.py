#!/usr/bin/python3
"""The customer at the other end of the chat: logs in, and appends every chat message that
arrives to a log, one JSON object a line. An upload (an https address, given in the body or as
out-of-band data) is fetched, and its size and SHA-256 are logged beside the message:
  {"event": "online"}
  {"event": "presence", "from": JID}    a contact came online
  {"event": "message", "from": ..., "body": ..., "url": ..., "size": n, "sha256": ...}
  {"event": "message", ..., "fetch_error": ...}   when the upload could not be fetched

usage: xmpp_customer.py JID PASSWORD PORT CA_FILE LOG_FILE
"""
import asyncio
import hashlib
import json
import ssl
import sys
import urllib.request

import slixmpp

jid, password, port, ca_file, log_file = sys.argv[1:6]
tls = ssl.create_default_context(cafile=ca_file)


def log(entry):
    with open(log_file, 'a', encoding='utf-8') as f:
        f.write(json.dumps(entry, ensure_ascii=False) + '\n')


def fetch(url):
    with urllib.request.urlopen(url, context=tls, timeout=10) as reply:
        return reply.read()


class Customer(slixmpp.ClientXMPP):
    def __init__(self):
        super().__init__(jid, password)
        self.ca_certs = ca_file
        self.register_plugin('xep_0066')  # out-of-band data: the address of an upload
        self.add_event_handler('session_start', self.on_start)
        self.add_event_handler('message', self.on_message)
        self.add_event_handler(
            'got_online', lambda p: log({'event': 'presence', 'from': str(p['from'].bare)}))
        self.add_event_handler('disconnected', lambda _: self.loop.stop())

    async def on_start(self, _):
        self.send_presence()
        await self.get_roster()
        log({'event': 'online'})

    async def on_message(self, msg):
        if msg['type'] not in ('chat', 'normal') or not msg['body']:
            return
        entry = {'event': 'message', 'from': str(msg['from'].bare), 'body': msg['body']}
        url = msg['oob']['url'] or (msg['body'] if msg['body'].startswith('https://') else '')
        if url:
            entry['url'] = url
            try:
                data = await asyncio.get_running_loop().run_in_executor(None, fetch, url)
                entry['size'] = len(data)
                entry['sha256'] = hashlib.sha256(data).hexdigest()
            except Exception as error:  # logged for the test to report, never swallowed
                entry['fetch_error'] = str(error)
        log(entry)


customer = Customer()
customer.connect(('127.0.0.1', int(port)))
customer.loop.run_forever()
