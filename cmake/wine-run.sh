#!/bin/sh
# Starts a Windows program under Wine with its messages silenced; the caller's
# WINEPREFIX (a fresh one, made by scripts/windows.sh) is used as it is.
WINEDEBUG=${WINEDEBUG:--all} exec wine "$@"
