#!/usr/bin/env python3
"""Writes a 16-bit PCM wave file of a sine tone: make_tone.py OUT FRAMES RATE CHANNELS."""
import math
import struct
import sys

out, frames, rate, channels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
samples = bytearray()
for i in range(frames):
    v = int(12000 * math.sin(2 * math.pi * 440 * i / rate))
    samples += struct.pack('<h', v) * channels
with open(out, 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', 36 + len(samples)) + b'WAVE')
    f.write(b'fmt ' + struct.pack('<IHHIIHH', 16, 1, channels, rate, rate * channels * 2,
                                  channels * 2, 16))
    f.write(b'data' + struct.pack('<I', len(samples)) + samples)
