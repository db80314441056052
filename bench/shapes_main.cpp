// kelvorn_shapes SHAPE OUTFILE: writes one of the hostile input shapes of bench/hostile_shapes.h
// (nan, exponent, stacked, valines) as a PDB file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bench/hostile_shapes.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: kelvorn_shapes SHAPE OUTFILE   (SHAPE: nan, exponent, stacked, valines)\n";
        return 2;
    }
    std::ifstream sheet_file(KELVORN_SHAPE_SHEET);
    std::stringstream sheet;
    sheet << sheet_file.rdbuf();
    std::string text;
    try {
        text = kelvorn::bench::hostile_shape(argv[1], sheet.str());
    } catch (const std::exception& e) {
        std::cerr << "kelvorn_shapes: " << e.what() << "\n";
        return 1;
    }
    if (text.empty()) {
        std::cerr << "kelvorn_shapes: unknown shape '" << argv[1] << "'\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "kelvorn_shapes: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
