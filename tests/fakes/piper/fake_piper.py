#!/usr/bin/env python3
"""A stand-in for the voice engine's tools, acting by the name it is called under: "uv" (Python and bare
environments), "pip" (installing piper-tts puts a "piper" program beside itself) and "python" (certifi's
bundle, "-m piper.download_voices" and "-m piper", with Piper's own command-line options; like Piper, "-m piper"
reads the text from standard input when no text is given as arguments). Every call appends one JSON line to
FAKE_PIPER_LOG: its name, argv, the certificate variables of its environment and, for "-m piper", the text it
read from standard input ("stdin").

  FAKE_PIPER_FAIL      a word; uv exits with 1 when its arguments contain it
  FAKE_PIPER_NO_PIP    set: uv makes environments without pip
  FAKE_PIPER_PIP       "ok" (default), "leer" (exit 0, no piper), "fehler" (FAKE_PIPER_STDERR, exit 1)
  FAKE_PIPER_CERT      what certifi.where() prints; "-" makes the interpreter fail
  FAKE_PIPER_DOWNLOAD  "ok" (default), "ok-exit1" (files, exit 1), "fehler" (FAKE_PIPER_STDERR and
                       FAKE_PIPER_STDOUT, exit 1)
  FAKE_PIPER_SYNTH     "ok" (default; writes FAKE_PIPER_WAV's bytes or a short 16-bit WAV), "fehler" (exit 1),
                       "keine" (exit 0 without a file)
"""
import argparse
import json
import os
import struct
import sys

name = os.path.basename(sys.argv[0])
args = sys.argv[1:]
env = os.environ


synthesis = name == "python" and args[:2] == ["-m", "piper"]
stdin_text = sys.stdin.read() if synthesis else None


def log():
    if env.get("FAKE_PIPER_LOG"):
        certs = {k: env[k] for k in ("SSL_CERT_FILE", "REQUESTS_CA_BUNDLE") if k in env}
        entry = {"name": name, "argv": args, "env": certs}
        if synthesis:
            entry["stdin"] = stdin_text
        with open(env["FAKE_PIPER_LOG"], "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")


def fail_with_output():
    sys.stdout.write(env.get("FAKE_PIPER_STDOUT", ""))
    sys.stderr.write(env.get("FAKE_PIPER_STDERR", ""))
    sys.exit(1)


def uv():
    if env.get("FAKE_PIPER_FAIL") and env["FAKE_PIPER_FAIL"] in args:
        sys.exit(1)
    if args[:1] == ["venv"]:
        bin_dir = os.path.join(args[-1], "bin")
        os.makedirs(bin_dir, exist_ok=True)
        me = os.path.realpath(__file__)
        os.symlink(me, os.path.join(bin_dir, "python"))
        if not env.get("FAKE_PIPER_NO_PIP"):
            os.symlink(me, os.path.join(bin_dir, "pip"))


def pip():
    if args[:2] != ["install", "--quiet"]:
        sys.exit(2)
    if not any(a.startswith("piper-tts") for a in args):
        return  # certifi alone
    mode = env.get("FAKE_PIPER_PIP", "ok")
    if mode == "fehler":
        fail_with_output()
    if mode == "ok":
        with open(os.path.join(os.path.dirname(sys.argv[0]), "piper"), "w") as f:
            f.write("#!/bin/sh\n")


def certifi():
    cert = env.get("FAKE_PIPER_CERT", "/etc/ssl/certs/ca-certificates.crt")
    if cert == "-":
        sys.exit(1)
    print(cert)


def download_voices(rest):
    parser = argparse.ArgumentParser()
    parser.add_argument("voice")
    parser.add_argument("--data-dir", required=True)
    a = parser.parse_args(rest)
    mode = env.get("FAKE_PIPER_DOWNLOAD", "ok")
    if mode == "fehler":
        fail_with_output()
    for suffix, content in ((".onnx", b"onnx"), (".onnx.json", b"{}")):
        with open(os.path.join(a.data_dir, a.voice + suffix), "wb") as f:
            f.write(content)
    if mode == "ok-exit1":
        sys.exit(1)


def short_wav():
    samples = [1000, -2000, 3000, -4000]
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 1, 22050, 44100, 2, 16)
    return b"RIFF" + struct.pack("<I", 4 + len(fmt) + 8 + len(data)) + b"WAVE" + fmt + b"data" + struct.pack("<I", len(data)) + data


def synthesise(rest):
    parser = argparse.ArgumentParser()
    parser.add_argument("-m", "--model", required=True)
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("-s", "--speaker", type=int)
    parser.add_argument("--noise-scale", type=float)
    parser.add_argument("--noise-w-scale", type=float)
    parser.add_argument("-f", "--output-file", required=True)
    parser.add_argument("text", nargs="*")
    a = parser.parse_args(rest)
    if not os.path.exists(os.path.join(a.data_dir, a.model + ".onnx")):
        sys.exit(3)
    if not a.text and not stdin_text:
        sys.exit(4)
    mode = env.get("FAKE_PIPER_SYNTH", "ok")
    if mode == "fehler":
        sys.exit(1)
    if mode == "keine":
        return
    wav = open(env["FAKE_PIPER_WAV"], "rb").read() if env.get("FAKE_PIPER_WAV") else short_wav()
    with open(a.output_file, "wb") as f:
        f.write(wav)


log()
if name == "uv":
    uv()
elif name == "pip":
    pip()
elif name == "python":
    if args[:1] == ["-c"] and "certifi" in args[1]:
        certifi()
    elif args[:2] == ["-m", "piper.download_voices"]:
        download_voices(args[2:])
    elif args[:2] == ["-m", "piper"]:
        synthesise(args[2:])
    else:
        sys.exit(2)
else:
    sys.exit(2)
