/*
 * Puts the item's title and then its colour names through the naming functions and keeps a record
 * for each whose returned change bits are set.
 */
#include "download/name_changes.h"

#include <algorithm>

std::vector<NameChange> item_name_changes(const ItemRecord &record, bool colours,
                                          const FileNameRules &rules) {
    std::vector<NameChange> changes;
    OutputPath folder;
    unsigned how = item_folder_name(record.title.c_str(), folder, sizeof folder, rules);
    if (how != NAME_UNCHANGED) changes.push_back(NameChange{true, record.title, folder, how});
    if (!colours) return changes;
    // With 3 names and 2 pictures only indexes 0 and 1 are visited, so neither list is read past
    // its end.
    size_t named = std::min(record.colourNames.size(), record.colourImages.size());
    for (size_t i = 0; i < named; i++) {
        const std::string &given = record.colourNames[i];
        // Index 0 becomes number 01; the extension's length counts towards the limit that decides
        // a cut.
        NameMade made =
            colour_image_name(static_cast<int>(i) + 1, image_extension_for(record.colourImages[i].c_str()),
                              given.c_str(), rules);
        if (made.changes != NAME_UNCHANGED)
            changes.push_back(NameChange{false, given, made.name, made.changes});
    }
    return changes;
}
