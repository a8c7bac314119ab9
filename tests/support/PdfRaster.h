// A PDF page as poppler renders it, for tests that look at printed ink.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>
#include <vector>

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first page of a PDF rendered in grey at dpi (72: one pixel a point), row by row;
// empty when poppler's pdftoppm is not installed.
inline std::vector<std::string> RenderedRows(const std::string& pdf, int& width, int dpi = 72) {
    // Named after the PDF and this process: tests run in parallel, and a shared name let
    // one test read another's picture.
    const std::string prefix = pdf + "-rendered-" + std::to_string(::getpid());
    const std::string command = "pdftoppm -gray -r " + std::to_string(dpi) + " -f 1 -l 1 '" + pdf + "' '" + prefix +
                                "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::string pgm = ReadFileBytes(prefix + "-1.pgm");
    std::remove((prefix + "-1.pgm").c_str());
    int height = 0, maxval = 0, used = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &used) != 3 || width <= 0 || height <= 0 ||
        pgm.size() < static_cast<size_t>(used + 1) + static_cast<size_t>(width) * static_cast<size_t>(height))
        return {};
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) rows.push_back(pgm.substr(static_cast<size_t>(used + 1 + y * width), width));
    return rows;
}
