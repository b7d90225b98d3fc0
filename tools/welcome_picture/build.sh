#!/bin/sh
# Builds the welcome picture generator (not part of the normal build).
set -e
cd "$(dirname "$0")"
g++ -std=c++20 -O2 -fPIC welcome_picture.cpp -o welcome_picture $(pkg-config --cflags --libs Qt6Gui)
