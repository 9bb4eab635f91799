#!/usr/bin/python3
"""Prepares a Gajim configuration folder with one account, so that Gajim starts straight into
it: no account wizard, the password kept in the configuration (there is no keyring on a test
desktop), the server reached at 127.0.0.1 on the given port. Gajim's own settings module
writes it, so the database has the layout this Gajim version expects.

The chat with PEER is open in the workspace, so that `gajim xmpp:PEER?message` selects it
instead of asking in the start-chat dialog.

usage: gajim_profile.py CONFIG_ROOT USER DOMAIN PASSWORD PORT PEER
"""
import sys

from gajim.common import configpaths

root, user, domain, password, port, peer = sys.argv[1:7]
configpaths.set_config_root(root)
configpaths.init()
configpaths.create_paths()

from gajim.common.settings import Settings  # noqa: E402  (needs the paths set first)
from gajim.common import app  # noqa: E402
from nbxmpp.protocol import JID  # noqa: E402

settings = Settings()
app.settings = settings  # the workspace calls reach it there
settings.init()
settings.set_app_setting('use_keyring', False)
settings.set_app_setting('check_for_update', False)
settings.set_app_setting('show_help_start_chat', False)
settings.set_app_setting('confirm_on_window_delete', False)
settings.add_account(user)
for name, value in {
        'name': user,
        'hostname': domain,
        'resource': 'gajim',
        'account_label': user,
        'password': password,
        'savepass': True,
        'active': True,
        'autoconnect': True,
        'use_custom_host': True,
        'custom_host': '127.0.0.1',
        'custom_port': int(port),
        'custom_type': 'START TLS',
}.items():
    settings.set_account_setting(user, name, value)
workspace = settings.get_workspaces()[0]
settings.set_workspace_setting(workspace, 'chats', [{
    'account': user, 'jid': JID.from_string(peer), 'type': 'contact', 'pinned': False,
    'position': -1}])
settings.save()
settings.shutdown()
