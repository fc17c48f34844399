#!/usr/bin/env python3
"""Writes a tar.gz archive for tests: make_archive.py OUT NAME=CONTENT… ; a NAME ending in "/" is a folder,
CONTENT "@link:TARGET" a symbolic link, and every file is executable."""
import io
import sys
import tarfile

with tarfile.open(sys.argv[1], "w:gz") as archive:
    for item in sys.argv[2:]:
        name, _, content = item.partition("=")
        info = tarfile.TarInfo(name.rstrip("/"))
        if name.endswith("/"):
            info.type = tarfile.DIRTYPE
            info.mode = 0o755
            archive.addfile(info)
        elif content.startswith("@link:"):
            info.type = tarfile.SYMTYPE
            info.linkname = content[len("@link:"):]
            archive.addfile(info)
        else:
            data = content.encode("utf-8")
            info.size = len(data)
            info.mode = 0o755
            archive.addfile(info, io.BytesIO(data))
