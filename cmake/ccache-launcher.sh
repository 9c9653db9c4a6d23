#!/bin/sh
# Compiler launcher: ccache <compiler> <arguments>..., run as
#   sh ccache-launcher.sh <ccache> <compiler> <arguments>...
#
# A compile that writes a precompiled header (-o ....gch) starts from no
# header of that name: GCC is told to -include the header the .gch stands
# beside, so ccache would hash the previous .gch into the key of the next.
# GCC's .gch differs byte for byte from one compile to the next, so that
# key would never come again, and every compile that uses the header would
# miss in turn. Without the old file the key is that of a fresh tree.
out=
prev=
for arg in "$@"; do
    [ "$prev" = "-o" ] && out=$arg
    prev=$arg
done
case $out in
    *.gch) rm -f -- "$out" ;;
esac
# Without this sloppiness ccache declines every compile that includes a
# precompiled header, that is every compile of this build. The header's
# own bytes still go into each key, so a changed header is a miss.
CCACHE_SLOPPINESS=pch_defines,time_macros exec "$@"
