#!/usr/bin/python3
# The peer's side of the whole-process comparison (run_sgi_peers.sh): decodes
# one SGI file with Pillow and exits. Same interface as sgi_decode:
#   sgi_decode_pillow.py [--time] FILE
# --time prints the wall time of Image.open + load in microseconds.
import sys
import time

from PIL import Image

timed = len(sys.argv) == 3 and sys.argv[1] == "--time"
if len(sys.argv) != 2 and not timed:
    sys.exit("usage: sgi_decode_pillow.py [--time] FILE")
start = time.perf_counter()
image = Image.open(sys.argv[-1])
image.load()
elapsed = time.perf_counter() - start
if timed:
    print("%.1f" % (elapsed * 1e6))
