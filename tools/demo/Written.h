// The files the demo wrote, each with what it shows; the demo lists them last.
#pragma once

#include <string>

void Wrote(const std::string& path, const std::string& what);
