#pragma once
// Carrying positions and annotated ranges of an older revision of a field's text into the
// current one, through the sorted changes of FieldText::edits_since.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"

namespace vorla {

// An offset of the older text in the current text: behind the text inserted at it, at the
// end of a replacement it lay inside, else shifted by the changes before it.
std::uint64_t map_offset_through_changes(std::span<const TextChange> changes, std::uint64_t offset);
// The same for a caret: one where text was only inserted stays in front of the new text.
std::uint64_t map_caret_through_changes(std::span<const TextChange> changes, std::uint64_t offset);

// A range of a text input's text that carries texts of its own.
struct AnnotatedRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::vector<std::string> texts;

    friend bool operator==(const AnnotatedRange&, const AnnotatedRange&) = default;
};

// The annotated ranges the Ui keeps for one text input and the revision they belong to.
struct AnnotationRecord {
    std::vector<AnnotatedRange> ranges;
    std::uint64_t revision = 0;
};

// The record's ranges carried to the text's current revision: ranges that no change
// touches, shifted; all of them dropped when the log no longer reaches the record.
std::vector<AnnotatedRange> current_annotations(const AnnotationRecord& record,
                                                const FieldText& text);

}  // namespace vorla
