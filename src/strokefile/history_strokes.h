// Between the history's entries and their stored form.
#pragma once

#include "strokes/prim.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

// The entries in stored form, with the pen copies they point at numbered in order of first use:
// a copy shared by many entries is stored once. `out.info` is left as it is.
void StoreHistory(const PrimList& prims, StoredStrokes& out);

// Appends the stored entries to a history: one new pen copy per stored pen, so entries that
// shared a copy when saved share one again.
void RestoreHistory(const StoredStrokes& stored, PrimList& prims, PenStateList& pens);

}  // namespace shinestroke
