"""ZUVO_PPT, the classroom teaching companion.

The teaching tool is not part of this zuvo package; this script only says so
when it is run. The examples in this folder are instruments to show in
class: Example_Spectrum.py, Example_Piano.py and Example_Play.py.
"""
import sys

MESSAGE = ("ZUVO_PPT, the classroom teaching companion, is not part of this zuvo package.\n"
           "Run the examples in this folder instead: Example_Spectrum.py, Example_Piano.py, Example_Play.py.")


def main():
    print(MESSAGE)
    return 1


if __name__ == "__main__":
    sys.exit(main())
