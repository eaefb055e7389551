// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../Image.h"
#include "../Result.h"

class QByteArray;

namespace appimage {

// An image from a JSON description, for tests and tooling:
// {
//   "name": "Tirolla",
//   "code": "e8 00000000 c3",          hex digits, spaces allowed
//   "codeSize": 64,                     optional: pads the code with zeros
//   "entry": 0,
//   "data": [ {"label": "app", "string": "app"},        NUL-terminated
//             {"label": "hi", "literal": "Hello"},      string literal object
//             {"hex": "0102"}, {"label": "vars", "variables": 16} ],
//   "fixups": [ {"type": 1, "function": "RuntimeInit", "sites": [1, 6]},
//               {"type": 4, "function": "CoTaskMemFree", "library": "ole32", "sites": [11]},
//               {"type": 7, "at": 20, "value": "app"},  a label or a number,
//               {"type": 3, "at": 24} ],                written into the field
//   "trailer": [0, 268435456, 0]        optional
// }
// Call records take "sites" (linked into a chain here) or "at", the first
// site of a chain already in the code.
Result<Image> imageFromDescription(const QByteArray &json);

} // namespace appimage
