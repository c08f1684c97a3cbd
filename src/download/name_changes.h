// The names of an item's folder and files that the file system made the program change beyond the
// ordinary cleaning: a title or colour name cut to the name limit, a name Windows reserves, a
// character the system's names cannot hold. The task tells the user of them once for each item, so a
// folder found under another name than the title is no surprise. Names are only looked at here: they
// are made by output_naming, the same way for the files as for this report.
#pragma once

#include "download/output_naming.h"
#include "items/item_record.h"

#include <string>
#include <vector>

struct NameChange {
    bool folder;       // the item's folder; else the file of a colour picture
    std::string given; // the title or the colour name as the item has it (GBK)
    std::string used;  // the name of the folder or the file (GBK)
    unsigned how;      // FileNameChange bits, never NAME_UNCHANGED
};

// The item's changed names: its folder first, then, when colours is set (the colour pictures are
// chosen), each named colour picture's file in order. Empty when every name is its text cleaned.
std::vector<NameChange> item_name_changes(const ItemRecord &record, bool colours,
                                          const FileNameRules &rules = {});
