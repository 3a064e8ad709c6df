#!/usr/bin/env python3
"""Test support: a python-socketio server (aiohttp) on 127.0.0.1, port 0.

Prints "port N" once listening. Events:
  "whoami"       -> "hello" with the connection's query string
  "testmessage"  -> "testmessage" with "echo:" + the text
  "client_getDebugerNames" -> "DebugerNames" ["dbg-a", "dbg-b"]
  "send_editor"  (text: JSON of the message) -> "editor_message" with that object
  "kick"         -> the server drops the connection (the client reconnects)
"""

import asyncio
import json
import socketio
from aiohttp import web

sio = socketio.AsyncServer(async_mode="aiohttp")
queries = {}


@sio.event
async def connect(sid, environ):
    queries[sid] = environ.get("QUERY_STRING", "")


@sio.on("whoami")
async def whoami(sid, _data):
    await sio.emit("hello", queries.get(sid, ""), to=sid)


@sio.on("testmessage")
async def testmessage(sid, data):
    await sio.emit("testmessage", "echo:" + str(data), to=sid)


@sio.on("client_getDebugerNames")
async def names(sid, _data):
    await sio.emit("DebugerNames", ["dbg-a", "dbg-b"], to=sid)


@sio.on("send_editor")
async def send_editor(sid, data):
    await sio.emit("editor_message", json.loads(data), to=sid)


@sio.on("kick")
async def kick(sid, _data):
    await sio.disconnect(sid)


async def main():
    app = web.Application()
    sio.attach(app)
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    print("port", port, flush=True)
    await asyncio.Event().wait()


asyncio.run(main())
