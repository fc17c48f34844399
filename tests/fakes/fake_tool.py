#!/usr/bin/env python3
"""A stand-in for uv, pip and python: appends one JSON line per call to FAKE_TOOL_LOG with its name, argv and
the UV_* variables of its environment, then acts by its name.

  FAKE_TOOL_FAIL    a word; a call whose arguments contain it exits with 1 ("venv", "torch", "-r", "gguf" …)
  FAKE_TOOL_STDOUT  printed by every call (a version probe's answer)
  FAKE_TOOL_SLEEP   seconds every call waits before it ends (a build that is still running)
As uv, "venv … PATH" makes PATH/bin/python, a link to the Python that runs this script.
"""
import json
import os
import sys
import time

name = os.path.basename(sys.argv[0])
args = sys.argv[1:]
if os.environ.get("FAKE_TOOL_LOG"):
    env = {k: os.environ[k] for k in ("UV_PYTHON_INSTALL_DIR", "UV_CACHE_DIR", "UV_NO_CONFIG") if k in os.environ}
    with open(os.environ["FAKE_TOOL_LOG"], "a", encoding="utf-8") as f:
        f.write(json.dumps({"name": name, "argv": args, "env": env}) + "\n")
if "FAKE_TOOL_STDOUT" in os.environ:
    print(os.environ["FAKE_TOOL_STDOUT"])
if os.environ.get("FAKE_TOOL_SLEEP"):
    time.sleep(float(os.environ["FAKE_TOOL_SLEEP"]))
fail = os.environ.get("FAKE_TOOL_FAIL")
if fail and fail in args:
    sys.exit(1)
if name == "uv" and args[:1] == ["venv"]:
    target = args[-1]
    os.makedirs(os.path.join(target, "bin"), exist_ok=True)
    os.symlink(sys.executable, os.path.join(target, "bin", "python"))
