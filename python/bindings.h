// What the module's files share: the headers' docstrings, and the parts that bind themselves.
#pragma once
#include <pybind11/pybind11.h>

#include <string>

#include "docstrings.h"

// The header's comment of a name ("t_Print#2": of its second declaration); "" when none.
inline const char* doc(const std::string& name) {
  const auto& docs = headerDocs();
  auto found = docs.find(name);
  return found == docs.end() ? "" : found->second.c_str();
}

// The pixel operations and the graphic block (python/pixels.cpp).
void bindPixels(pybind11::module_& m);
