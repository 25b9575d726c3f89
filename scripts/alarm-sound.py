#!/usr/bin/env python3
"""Writes the client's alarm sound: a 0.8 s two-tone chime, 16-bit mono 16 kHz WAV.

Run by the build (qml/CMakeLists.txt) so the sound is made here, not shipped as a file.
Usage: alarm-sound.py OUTPUT.wav
"""
import math
import os
import struct
import sys
import wave

RATE = 16000


def tone(freq, seconds, volume=0.6):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - 1 - i) / fade)
        s = math.sin(2 * math.pi * freq * i / RATE)
        s += 0.3 * math.sin(2 * math.pi * 2 * freq * i / RATE)
        out.append(int(32767 * volume * env * s / 1.3))
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    samples = tone(880, 0.18) + [0] * int(RATE * 0.05) + tone(660, 0.18) + [0] * int(RATE * 0.39)
    path = sys.argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
