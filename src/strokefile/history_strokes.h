// Between the history's entries and their stored form.
#pragma once

#include "strokefile/stroke_file.h"
#include "strokes/prim.h"

namespace shinestroke {

// The entries in stored form, with a stored pen for each run of entries that point at one pen
// copy (a pen that comes back after another is stored again where its run starts). `out.info`
// is left as it is.
void StoreHistory(const PrimList& prims, StoredStrokes& out);

// Appends the stored entries to a history: one new pen copy for each distinct stored pen, which
// every entry drawn with it points at.
void RestoreHistory(const StoredStrokes& stored, PrimList& prims, PenStateList& pens);

}  // namespace shinestroke
