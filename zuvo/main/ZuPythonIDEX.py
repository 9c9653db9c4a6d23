"""ZuPython, the graphical designer of zuvo instruments.

The designer application is not part of this package. Its back end is:
`zuvo.zuvoCodeGenerator` offers the control catalogue, the port menus, the
probe lines, the project file and the dialogs a designer uses. This script
only says so when it is run.
"""
import sys

MESSAGE = ("ZuPython, the graphical designer, is not part of this zuvo package.\n"
           "Its back end is: import zuvo.zuvoCodeGenerator (control catalogue, port menus, probe lines,\n"
           "project files, dialogs). The examples in this folder show instruments written by hand.")


def main():
    print(MESSAGE)
    return 1


if __name__ == "__main__":
    sys.exit(main())
