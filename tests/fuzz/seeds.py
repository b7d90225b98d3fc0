#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (corpus/<target>/<name>).

A seed of a dispatching target starts with the byte that picks its reader: the
reader's position in the target's kReaders table, read from the source here so
the seeds follow the table. Run it again after changing a table. The flood
seed (fuzz_reply/json-flood-keys) is kept as it is: its keys were picked for
the index's hash and cannot be made here.
"""

import json
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
MIN64 = "-9223372036854775808"
MAX64 = "9223372036854775807"


def readers(target):
    text = (HERE / f"{target}.cpp").read_text()
    table = text[text.index("kReaders"):]
    table = table[: table.index("});") if "});" in table else table.index("};")]
    names = re.findall(r"^\s+(readRecord<\w+>|\w+),$", table, re.M)
    return {re.sub(r"readRecord<(\w+)>", r"\1", n): i for i, n in enumerate(names)}


def write(target, name, body, reader=None):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    data = body if isinstance(body, bytes) else body.encode()
    if reader is not None:
        data = bytes([readers(target)[reader]]) + data
    (folder / name).write_bytes(data)


def js(value):
    return json.dumps(value, ensure_ascii=False)


def decision(**extra):
    d = {"id": "d1", "groupId": "g1", "title": "Afiliere 100%1", "status": "open",
         "createdAt": "2026-01-01T10:00:00Z", "deadline": "2026-01-03T10:00:00Z",
         "voters": 3, "myVote": 1, "options": [{"id": 1, "ref": "yes", "label": "Da", "votes": 2},
                                  {"id": 2, "ref": "no", "label": "Nu", "votes": 1}]}
    d.update(extra)
    return d


def tree(level):
    child = {"groupId": "g2", "name": "Vecinii", "members": 4, "choice": "yes"}
    top = {"groupId": "g1", "name": "Cluj", "members": 9, "children": [child]}
    return decision(kind="groupDecision", subkind="gogJoin", details={"gogLevel": level},
                    groupVotes=[top])


# The reply decoder and the core rules.
write("fuzz_reply", "user", js({"uid": "u1", "name": "Ana", "email": "ana@quorvane.test"}), "User")
write("fuzz_reply", "notification", js({"id": "n1", "type": "groupInvite", "read": True,
                                        "createdAt": "2026-01-01T10:00:00Z"}), "NotificationItem")
write("fuzz_reply", "live-info", js({"id": "l1", "title": "Live", "viewers": 3}), "LiveInfo")
write("fuzz_reply", "formatted-text", js([{"text": "a", "bold": True}, {"text": "b"}]),
      "FormattedText")
write("fuzz_reply", "rules-mixed", js({"t": "x", "n": 1.5, "b": True, "l": ["a", 1, None],
                                       "o": {"k": 1}, "z": None}), "rules")
write("fuzz_reply", "rules-numbers", '{"a":' + MIN64 + ',"b":' + MAX64 +
      ',"c":18446744073709551615,"d":1e300,"e":-1e300,"f":9.2233720368547758e18}', "rules")
write("fuzz_reply", "params-pull-period", '{"storage.pullSec":' + MAX64 + '}', "rules")
write("fuzz_reply", "profile-stats", '{"livesCount":1e300,"audience":1e300}', "rules")
write("fuzz_reply", "search-counts", '{"items":[],"total":1e30,"next":' + MAX64 + '}', "rules")
write("fuzz_reply", "roundtrip-nested", js({"a": [1, 2.5, "x", {"b": [None, True]}]}), "roundTrip")
write("fuzz_reply", "error-reply", b"\xf4" + js({"error": "loc_nevalidat",
                                                 "message": "Alege adresa"}).encode())
write("fuzz_reply", "error-not-json", b"\xf0<html>502</html>")
write("fuzz_reply", "not-utf8", b"\x00\"\xff\xfe\"")

# Groups, decisions and the rest of the group areas.
write("fuzz_groups", "decision", js(decision()), "decisions")
write("fuzz_groups", "decision-goglevel-min-int64",
      js(tree(0)).replace('"gogLevel": 0', '"gogLevel": ' + MIN64), "decisions")
write("fuzz_groups", "decision-goglevel-1e300",
      js(tree(0)).replace('"gogLevel": 0', '"gogLevel": 1e300'), "decisions")
write("fuzz_groups", "decision-minleave-1e300",
      js(decision(subkind="split", details={"minLeave": 0})).replace('"minLeave": 0',
                                                                      '"minLeave": 1e300'),
      "decisions")
write("fuzz_groups", "vote-stages-hostile-numbers",
      ("[" + js(decision(voters=0, supports=1, supportsNeeded=0, yes=1, no=1, abstain=1,
                         presentDays=1, voteDays=1)) + "]")
      .replace('"votes": 2', '"votes": ' + MAX64).replace('"votes": 1', '"votes": ' + MAX64)
      .replace('"yes": 1', '"yes": ' + MAX64).replace('"no": 1', '"no": ' + MAX64)
      .replace('"voters": 0', '"voters": ' + MIN64)
      .replace('"presentDays": 1', '"presentDays": ' + MAX64)
      .replace('"voteDays": 1', '"voteDays": ' + MAX64)
      .replace('"supports": 1', '"supports": ' + MAX64), "decisions")
write("fuzz_groups", "group-view", js({"group": {"id": "g1", "name": "Cartierul Florilor"},
                                       "myRole": "leader", "members": 12}), "GroupView")
write("fuzz_groups", "group-online", js({"type": "groupOnline", "groupId": "g1",
                                         "members": [{"uid": "u1"}]}), "GroupOnline")
write("fuzz_groups", "gog", js({"id": "s1", "name": "Cluj-Napoca", "level": 2}), "Gog")
write("fuzz_groups", "domenii", js([{"cod": "0111", "nume": "Cultivare"}]), "DomCaen")
write("fuzz_groups", "eveniment", js({"id": "e1", "titlu": "Curățenie", "start": "2026-01-01"}),
      "Eveniment")
write("fuzz_groups", "cal-item", js({"id": "c1", "title": "Ședință", "start": "2026-01-01T10:00:00Z",
                                     "end": "2026-01-01T11:00:00Z"}), "CalItem")
write("fuzz_groups", "roles", js({"roles": [{"id": "r1", "name": "Casier"}]}), "RolesView")

# Documents, posts and the other content records.
write("fuzz_content", "blocks", js([{"type": "heading", "text": "Titlu"},
                                    {"type": "text", "text": "<h1>x</h1>"},
                                    {"type": "table", "rows": [["a", "b"]]},
                                    {"type": "nou", "x": 1}]), "blocks")
write("fuzz_content", "post", js({"id": "p1", "author": {"uid": "u1"}, "blocks": [
    {"type": "image", "hash": "sha256:00", "mime": "image/png"}]}), "postMedia")
write("fuzz_content", "posts-page", js({"items": [{"id": "p1"}], "next": 1e30}), "PostsPage")
write("fuzz_content", "doc-project", js({"id": "d1", "title": "Regulament",
                                         "topics": [{"id": "t1"}]}), "DocProjectView")
write("fuzz_content", "doc-folder", js({"files": [{"id": "f1", "name": "a.txt"}]}),
      "DocFolderView")
write("fuzz_content", "doc-counts", '{"counts":{"a":' + MAX64 + ',"b":1e300,"c":null}}',
      "DocGroupCounts")
write("fuzz_content", "geo-harta", js({"judete": [{"cod": "CJ", "nume": "Cluj"}]}), "GeoHarta")
write("fuzz_content", "app-release", js({"version": "1.2.3", "url": "https://x"}), "AppRelease")

# Storage nodes.
write("fuzz_storage", "page", js({"items": [
    {"id": "i1", "kind": "chat", "groupId": "g1", "to": ["g1"], "author": "u1", "seq": 1,
     "body": {"id": "m1", "groupId": "g1", "author": {"uid": "u1"}, "text": "Salut"}},
    {"id": "i2", "kind": "post", "author": "u1",
     "body": {"id": "p1", "author": {"uid": 7}, "blocks": []}}], "next": 2}), "page")
write("fuzz_storage", "sync-next-1e30", '{"items":[],"next":1e30}', "page")
write("fuzz_storage", "sync-next-max-int64", '{"items":[],"next":' + MAX64 + '}', "page")
write("fuzz_storage", "ticket", js({"ticket": "t", "expiresAt": "2026-01-01T10:00:00Z",
                                    "urls": ["http://127.0.0.1:1"]}), "StoreTicket")
write("fuzz_storage", "refusal", js({"message": {"nested": True}}), "refusal")
write("fuzz_storage", "refusal-not-json", b"\xffBad Gateway")

# Realtime frames and live messages.
write("fuzz_frames", "group-online", js({"type": "groupOnline", "groupId": "g1",
                                         "members": [{"uid": "u1"}, {"uid": 5}]}))
write("fuzz_frames", "assign", js({"type": "assign", "linkId": "k1", "parent": "n1",
                                   "depth": 1e300, "backups": {"n2": 1}}))
write("fuzz_frames", "signal", js({"type": "signal", "linkId": "k1",
                                   "sdp": {"type": "offer", "sdp": "v=0"},
                                   "candidate": {"candidate": "candidate:1 1 udp 1 1.2.3.4 5 typ host",
                                                 "sdpMLineIndex": 1e300}}))
write("fuzz_frames", "node-info", '{"type":"nodeInfo","depth":' + MAX64 + ',"trees":' + MIN64 +
      ',"children":[{},1],"maxChildren":1e300}')
write("fuzz_frames", "chat", js({"type": "chat", "id": "c1", "text": "<b>x</b>", "uid": "u1"}))
write("fuzz_frames", "participants", js({"type": "participants", "items": [{"uid": "u1"}]}))
write("fuzz_frames", "unknown-type", js({"type": 5, "items": [1], "live": []}))
write("fuzz_frames", "not-a-map", "[1,2,3]")

# Session descriptions and candidates.
write("fuzz_sdp", "offer", b"\x00\x00v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
      b"m=video 9 UDP/TLS/RTP/SAVPF 96\r\nc=IN IP4 0.0.0.0\r\na=mid:0\r\n")
write("fuzz_sdp", "no-mid", b"\x00\x01v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
      b"m=audio 9 UDP/TLS/RTP/SAVPF 111\r\n")
write("fuzz_sdp", "candidate", b"\x01\x00candidate:1 1 udp 2122260223 10.0.0.1 5000 typ host")
write("fuzz_sdp", "candidate-huge-numbers",
      b"\x01\x00a=candidate:1 99999999999 UDP 99999999999999999999 1.2.3.4 99999999 typ relay")
