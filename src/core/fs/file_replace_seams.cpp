/*
 * Keeps one shared, mutable set of hooks, created on first use.
 */
#include "fs/file_replace.h"

namespace pellix {

ReplaceSeams& replace_seams() {
    static ReplaceSeams seams;
    return seams;
}

}  // namespace pellix
