// The files the demo wrote, each with what it shows; the demo lists them last.
#pragma once

#include <string>

void Wrote(const std::string& path, const std::string& what);

// A fault seen while drawing what the next file written will show; printed with that
// file's name when it is written (or at the end when none is).
void Found(const std::string& fault);
