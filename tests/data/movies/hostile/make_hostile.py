#!/usr/bin/env python3
# Writes the hostile movies of this folder: each is the smallest file we found that made
# the player crash, hang or eat memory. Run from anywhere; the files land beside it.
import os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))

def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body

def header_rect():
    # nbits 15: 0, 8000, 0, 6000 twips (400 x 300 px)
    bits = format(15, "05b") + "".join(format(v, "015b") for v in (0, 8000, 0, 6000))
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))

def movie(tags, version=8, frames=1, compressed=False):
    body = header_rect() + struct.pack("<HH", 12 << 8, frames) + tags + tag(0)
    length = 8 + len(body)
    if compressed:
        return b"CWS" + bytes([version]) + struct.pack("<I", length) + zlib.compress(body, 9)
    return b"FWS" + bytes([version]) + struct.pack("<I", length) + body

SHOW = tag(1)
def do_action(code): return tag(12, code)
def place(char, depth): return tag(26, bytes([0x02]) + struct.pack("<HH", depth, char))
def sprite(char, tags): return tag(39, struct.pack("<HH", char, 1) + tags + SHOW + tag(0))

# Actions
def act(code, payload=b""):
    return bytes([code]) + (struct.pack("<H", len(payload)) + payload if code >= 0x80 else b"")
def push(*items):
    out = b""
    for it in items:
        if isinstance(it, str):
            out += b"\x00" + it.encode() + b"\x00"
        elif it is None:
            out += b"\x02"
        else:
            out += b"\x07" + struct.pack("<i", it)
    return act(0x96, out)
GETVAR, SETVAR, GETMEMBER, SETMEMBER = act(0x1C), act(0x1D), act(0x4E), act(0x4F)
TRACE, ADD2, POP, NEWOBJECT, INITARRAY, INITOBJECT, CALLMETHOD, RETURN = (
    act(0x26), act(0x47), act(0x17), act(0x40), act(0x42), act(0x43), act(0x52), act(0x3E))
def jump(offset): return act(0x99, struct.pack("<h", offset))
END = b"\x00"

def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)

# The file's action codes that are the interpreter's own fused operations.
write("fused_opcodes.swf", movie(do_action(b"\xE6\x00\x00" + b"\xE4\x00\x00\xE5\x00\x00\xE7\x00\x00\xE2\x00\x00" + END)))
# A sprite that places itself; two that place each other; a fan-out of ten per level.
write("self_placing_sprite.swf", movie(sprite(1, place(1, 1)) + place(1, 1) + SHOW))
write("mutual_sprites.swf", movie(sprite(1, place(2, 1)) + sprite(2, place(1, 1)) + place(1, 1) + SHOW))
fan = sprite(1, b"")
for k in range(2, 21):
    fan += sprite(k, b"".join(place(k - 1, d) for d in range(1, 11)))
write("sprite_fanout.swf", movie(fan + place(20, 1) + SHOW))
# 32 MB of ShowFrame tags, compressed to a few kilobytes.
write("showframe_bomb.swf", movie(SHOW * (16 * 1024 * 1024 - 64), compressed=True))
# Scripts: a string doubled forever, a 16-million-element array, a prototype loop, an
# array that holds itself, traced.
loop_body = push("s", "s") + GETVAR + push("s") + GETVAR + ADD2 + SETVAR
write("string_doubling.swf", movie(do_action(push("s", "x") + SETVAR + loop_body + jump(-(len(loop_body) + 5)) + END)))
write("huge_array.swf", movie(do_action(push(16000000, 1, "Array") + NEWOBJECT + POP + push("after") + TRACE + END)))
write("proto_cycle.swf", movie(do_action(
    push("a", 0) + INITOBJECT + SETVAR + push("a") + GETVAR + push("__proto__", "a") + GETVAR + SETMEMBER
    + push("a") + GETVAR + push("x") + GETMEMBER + TRACE + END)))
write("self_array_trace.swf", movie(do_action(
    push("a", 0) + INITARRAY + SETVAR + push("a") + GETVAR + push(0, "a") + GETVAR + SETMEMBER
    + push("a") + GETVAR + TRACE + END)))
# GetClipName answers an array that holds itself eight times over.
body = push("a", 0) + INITARRAY + SETVAR
for i in range(8):
    body += push("a") + GETVAR + push(i, "a") + GETVAR + SETMEMBER
body += push("a") + GETVAR + RETURN
define = act(0x9B, b"answer\x00" + struct.pack("<HH", 0, len(body)))
register = push("answer") + GETVAR + push(None, "GetClipName", 3, "flash") + GETVAR + push("external") + GETMEMBER \
    + push("ExternalInterface") + GETMEMBER + push("addCallback") + CALLMETHOD + POP
write("self_answer.swf", movie(do_action(define + body + register + END)))
