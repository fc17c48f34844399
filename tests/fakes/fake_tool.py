#!/usr/bin/env python3
"""A stand-in for uv, pip and python: appends one JSON line per call to FAKE_TOOL_LOG with its name, argv and
the UV_* variables of its environment, then acts by its name.

  FAKE_TOOL_FAIL    a word; a call whose arguments contain it exits with 1 ("venv", "torch", "-r", "gguf" …)
  FAKE_TOOL_STDOUT  printed by every call (a version probe's answer)
  FAKE_TOOL_SLEEP   seconds every call waits before it ends (a build that is still running)
  FAKE_TOOL_PIP_DRY_RUN  a file: as uv, "pip install …" is resolved for real by pip in a dry run against the
                    package indexes the call names (PIP_INDEX_URL standing in for the default index), and one
                    JSON line per call goes to the file: its argv and each package to install with its version and
                    the address it would come from; a call that pip cannot resolve exits with 1
As uv, "venv … PATH" makes PATH/bin/python, a link to the Python that runs this script.
"""
import json
import os
import subprocess
import sys
import tempfile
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
if name == "uv" and args[:2] == ["pip", "install"] and os.environ.get("FAKE_TOOL_PIP_DRY_RUN"):
    pip_args, rest = [], args[2:]
    while rest:
        if rest[0] == "--python":
            rest = rest[2:]
        elif rest[0] == "--quiet":
            rest = rest[1:]
        else:
            pip_args.append(rest.pop(0))
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.json")
        env = dict(os.environ, PIP_CONFIG_FILE=os.devnull, PIP_NO_INPUT="1")
        run = subprocess.run([sys.executable, "-m", "pip", "install", "--dry-run", "--ignore-installed", "--quiet",
                              "--disable-pip-version-check", "--no-cache-dir", "--report", report] + pip_args, env=env)
        if run.returncode != 0:
            sys.exit(1)
        with open(report, encoding="utf-8") as f:
            installs = json.load(f)["install"]
    with open(os.environ["FAKE_TOOL_PIP_DRY_RUN"], "a", encoding="utf-8") as f:
        f.write(json.dumps({"argv": args, "install": [
            {"name": i["metadata"]["name"], "version": i["metadata"]["version"], "url": i["download_info"]["url"]}
            for i in installs]}) + "\n")
