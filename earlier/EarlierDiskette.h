#pragma once

#include "export/DisketteFiles.h"

// The earlier edition's list file writer: the list's header and rows written as they are stored, in the Windows
// Arabic code page, with no conversion, cut or trim; only the list year (from its third character when it has
// more than two), the sex and nationality words and the constants are its own. The dBASE form fills its own
// templates field by field by name; the text form writes lines of 24 and 25 comma-separated values.
//
// It refuses as the list files' writer does, before a byte is written: a target that names the other or lies in
// the data folder, a list without rows, a template that lacks a field it fills, a value that does not fit its
// field or that the code page lacks, and in the text form a value holding a comma, CR or LF (it would shift
// every later value of the line for every reader). Both files are then written whole by the whole-file writer.
namespace Earlier {

DisketteResult WriteDisketteFiles(ClsRunSql& run, ListKey list, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook = {});

} // namespace Earlier
