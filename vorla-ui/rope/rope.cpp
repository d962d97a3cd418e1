/*
 * Holds text in a height-balanced binary tree with the strings in its leaves and totals of bytes,
 * characters and line feeds in every node. Lookups walk down from the root by these totals and
 * scan at most one chunk. Edits do not change existing nodes: they build new ones along the
 * affected path and share the rest. Changes by character index are translated to bytes and end in
 * replace_bytes, which either rewrites one chunk or splits the tree and joins it again.
 */
#include "vorla-ui/rope/rope.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <span>
#include <vector>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/base/wipe_bytes.hpp"

namespace vorla::rope {

// The totals cover the whole subtree. A chunk has no children; an inner node has both and leaves
// `text` empty. Empty text has no node at all, only a null pointer, so a node always holds at
// least one byte.
struct Rope::Node {
    std::uint64_t bytes = 0;
    std::uint64_t chars = 0;
    std::uint64_t lfs = 0;
    int height = 0;  // 0 for a chunk
    NodePtr left;
    NodePtr right;
    std::string text;  // chunks only

    bool is_chunk() const { return height == 0; }
};

namespace {

using Node = Rope::Node;
using NodePtr = Rope::NodePtr;

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Each UTF-8 character has exactly one byte that is not a continuation byte, so counting those
// counts characters.
std::uint64_t count_chars(std::string_view text) {
    std::uint64_t n = 0;
    for (char c : text)
        n += !is_continuation(c);
    return n;
}

std::uint64_t count_lfs(std::string_view text) {
    std::uint64_t n = 0;
    if (text.empty()) return 0;
    const char* at = text.data();
    const char* end = at + text.size();
    while ((
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))) {
        ++n;
        // Stops when the line feed was the last byte, as nothing is left to search.
        if (++at == end) break;
    }
    return n;
}

NodePtr make_chunk(std::string text) {
    auto node = std::make_shared<Node>();
    // The counts must be taken before the text is moved into the node.
    node->bytes = text.size();
    node->chars = count_chars(text);
    node->lfs = count_lfs(text);
    node->text = std::move(text);
    return node;
}

int node_height(const NodePtr& n) {
    return n ? n->height : -1;
}

// Needs two non-null children and does no balancing: callers see to it that the heights differ by
// at most one, or rotate the result. The totals are read before the children are moved.
NodePtr make_pair(NodePtr left, NodePtr right) {
    auto node = std::make_shared<Node>();
    node->bytes = left->bytes + right->bytes;
    node->chars = left->chars + right->chars;
    node->lfs = left->lfs + right->lfs;
    node->height = std::max(left->height, right->height) + 1;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// (a, b), c -> a, (b, c)
NodePtr rotate_right(const NodePtr& n) {
    const NodePtr& x = n->left;
    return make_pair(x->left, make_pair(x->right, n->right));
}

// a, (b, c) -> (a, b), c
NodePtr rotate_left(const NodePtr& n) {
    const NodePtr& y = n->right;
    return make_pair(make_pair(n->left, y->left), y->right);
}

// Join-based AVL concatenation: descend the taller tree's inner spine to a subtree of
// about the other's height, pair them there and rebalance on the way up.
NodePtr join_right(const NodePtr& l, const NodePtr& r) {
    // Called with `l` at least two levels taller than `r`, so `l` is an inner node and has these
    // children.
    const NodePtr& a = l->left;
    const NodePtr& c = l->right;
    // `c` is low enough to be paired with `r` here. With `c` of height 2 and `r` of height 1 the
    // pair has height 3: it fits beside an `a` of height 2, while an `a` of height 1 needs the
    // double rotation, which shares out the halves of `c`.
    if (node_height(c) <= node_height(r) + 1) {
        NodePtr t = make_pair(c, r);
        if (node_height(t) <= node_height(a) + 1) return make_pair(a, std::move(t));
        return rotate_left(make_pair(a, rotate_right(t)));
    }
    NodePtr t = join_right(c, r);
    // The height is read before `t` is moved into the pair. Joining can make the right side one
    // level taller than before, and a single rotation then evens it out.
    int th = t->height;
    NodePtr t2 = make_pair(a, std::move(t));
    if (th <= node_height(a) + 1) return t2;
    return rotate_left(t2);
}

NodePtr join_left(const NodePtr& l, const NodePtr& r) {
    // The mirror image of join_right: `r` is the taller tree and its left spine is followed. A
    // change to one needs the same change in the other.
    const NodePtr& c = r->left;
    const NodePtr& b = r->right;
    if (node_height(c) <= node_height(l) + 1) {
        NodePtr t = make_pair(l, c);
        if (node_height(t) <= node_height(b) + 1) return make_pair(std::move(t), b);
        return rotate_right(make_pair(rotate_left(t), b));
    }
    NodePtr t = join_left(l, c);
    int th = t->height;
    NodePtr t2 = make_pair(std::move(t), b);
    if (th <= node_height(b) + 1) return t2;
    return rotate_right(t2);
}

NodePtr join(const NodePtr& l, const NodePtr& r) {
    // A null tree is empty text, so the other side is already the result.
    if (!l) return r;
    if (!r) return l;
    if (l->height > r->height + 1) return join_right(l, r);
    if (r->height > l->height + 1) return join_left(l, r);
    return make_pair(l, r);
}

// Cuts at byte `at` by going down one side only and joining the untouched siblings back on the way
// up. With chunks of 4 and 6 bytes, a split at 7 goes right with 3, halves that chunk and joins
// the 4 bytes to its first 3.
std::pair<NodePtr, NodePtr> split(const NodePtr& n, std::uint64_t at) {
    if (!n) return {nullptr, nullptr};
    // Cuts at or past either end return the tree itself, so no empty chunk is ever made.
    if (at == 0) return {nullptr, n};
    if (at >= n->bytes) return {n, nullptr};
    if (n->is_chunk()) return {make_chunk(n->text.substr(0, at)), make_chunk(n->text.substr(at))};
    std::uint64_t lb = n->left->bytes;
    if (at < lb) {
        auto [a, b] = split(n->left, at);
        return {std::move(a), join(b, n->right)};
    }
    if (at == lb) return {n->left, n->right};
    auto [a, b] = split(n->right, at - lb);
    return {join(n->left, a), std::move(b)};
}

const Node* first_chunk(const Node* n) {
    while (!n->is_chunk())
        n = n->left.get();
    return n;
}

const Node* last_chunk(const Node* n) {
    while (!n->is_chunk())
        n = n->right.get();
    return n;
}

// Builds a balanced tree over chunks [first, last).
NodePtr build_balanced(std::vector<NodePtr>& chunks, std::size_t first, std::size_t last) {
    if (last - first == 1) return chunks[first];
    // The halves differ by at most one chunk, which keeps their heights within one level. The
    // range must not be empty.
    std::size_t mid = first + (last - first) / 2;
    return make_pair(build_balanced(chunks, first, mid), build_balanced(chunks, mid, last));
}

NodePtr build(std::string_view text, std::size_t max_chunk) {
    if (text.empty()) return nullptr;
    std::vector<NodePtr> chunks;
    // Chunks are built three quarters full, so that typing into them takes a while to
    // overflow one (an overflowing edit splits and rejoins the tree).
    std::size_t fill = std::max(Rope::min_max_chunk, max_chunk - max_chunk / 4);
    chunks.reserve(text.size() / fill + 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = std::min(text.size(), pos + fill);
        // Back off to a character boundary; a chunk holds at least one character.
        std::size_t cut = end;
        while (cut < text.size() && cut > pos && is_continuation(text[cut]))
            --cut;
        // There was no character start after `pos` to cut at. The chunk then takes bytes up to the
        // next start or the limit, and at least one, so the loop moves on even through broken
        // text.
        if (cut == pos) {
            cut = pos + 1;
            while (cut < text.size() && cut - pos < max_chunk && is_continuation(text[cut]))
                ++cut;
        }
        chunks.push_back(make_chunk(std::string(text.substr(pos, cut - pos))));
        pos = cut;
    }
    return build_balanced(chunks, 0, chunks.size());
}

// Joins two trees, merging the chunks that meet at the seam when they fit in one, so that
// repeated edits do not leave a trail of tiny chunks.
NodePtr join_merging(const NodePtr& l, const NodePtr& r, std::size_t max_chunk) {
    if (!l || !r) return join(l, r);
    const Node* a = last_chunk(l.get());
    const Node* b = first_chunk(r.get());
    if (a->bytes + b->bytes > max_chunk) return join(l, r);
    NodePtr merged = make_chunk(a->text + b->text);
    // Takes the last chunk off the left tree and the first off the right, since `merged` replaces
    // both. If either was the only chunk, its side becomes null, which join accepts.
    NodePtr left = split(l, l->bytes - a->bytes).first;
    NodePtr right = split(r, b->bytes).second;
    return join(join(left, merged), right);
}

// The chunk an edit of [start, end) lands in, with its start, when the range lies in one
// chunk. An empty range at a seam belongs to the chunk before it.
const Node* chunk_for_range(const Node* n, std::uint64_t start, std::uint64_t end,
                            std::uint64_t& chunk_start) {
    // Goes down as long as the range fits in one child and returns null as soon as it crosses a
    // seam.
    chunk_start = 0;
    while (!n->is_chunk()) {
        std::uint64_t lb = n->left->bytes;
        // Testing `end` first is what gives an insertion at a seam to the earlier chunk.
        // edit_in_chunk makes the same test and must keep agreeing, or the size checked and the
        // chunk edited would differ.
        if (end <= lb) {
            n = n->left.get();
        } else if (start >= lb) {
            n = n->right.get();
            start -= lb;
            end -= lb;
            chunk_start += lb;
        } else {
            return nullptr;
        }
    }
    return n;
}

NodePtr edit_in_chunk(const NodePtr& n, std::uint64_t start, std::uint64_t end,
                      std::string_view text) {
    // The range must lie in one chunk, as chunk_for_range has established. Only the nodes on the
    // path are rebuilt and no height changes, so no rebalancing is needed.
    if (n->is_chunk()) {
        // Counts follow from the old chunk's counts and the two pieces; no rescan.
        std::string_view gone = std::string_view(n->text).substr(start, end - start);
        auto node = std::make_shared<Node>();
        node->text.reserve(n->bytes - gone.size() + text.size());
        node->text.append(n->text, 0, start);
        node->text.append(text);
        node->text.append(n->text, end);
        node->bytes = node->text.size();
        node->chars = n->chars - count_chars(gone) + count_chars(text);
        node->lfs = n->lfs - count_lfs(gone) + count_lfs(text);
        return node;
    }
    std::uint64_t lb = n->left->bytes;
    if (end <= lb) return make_pair(edit_in_chunk(n->left, start, end, text), n->right);
    return make_pair(n->left, edit_in_chunk(n->right, start - lb, end - lb, text));
}

bool visit_forwards(const Node* n, std::uint64_t start, std::uint64_t end,
                    const Rope::Visitor& visit) {
    // Offsets are relative to `n`. A false from the visitor is passed up and ends the whole walk.
    if (start >= end) return true;
    if (n->is_chunk()) return visit(std::string_view(n->text).substr(start, end - start));
    std::uint64_t lb = n->left->bytes;
    if (start < lb && !visit_forwards(n->left.get(), start, std::min(end, lb), visit)) return false;
    // For a range 2..9 over a left child of 5 bytes, the left side visits 2..5 and the right side
    // 0..4.
    if (end > lb)
        return visit_forwards(n->right.get(), start > lb ? start - lb : 0, end - lb, visit);
    return true;
}

bool visit_backwards(const Node* n, std::uint64_t start, std::uint64_t end,
                     const Rope::Visitor& visit) {
    if (start >= end) return true;
    if (n->is_chunk()) return visit(std::string_view(n->text).substr(start, end - start));
    std::uint64_t lb = n->left->bytes;
    // The right child goes first, so chunks come in reverse order, yet the bytes inside each piece
    // still read forwards.
    if (end > lb && !visit_backwards(n->right.get(), start > lb ? start - lb : 0, end - lb, visit))
        return false;
    if (start < lb) return visit_backwards(n->left.get(), start, std::min(end, lb), visit);
    return true;
}

// Recounts each chunk and checks balance, heights and totals on the way down. `chunks` counts the
// leaves reached, and the walk ends at the first check that fails.
bool well_formed(const Node* n, std::size_t max_chunk, std::size_t& chunks) {
    if (n->is_chunk()) {
        ++chunks;
        return !n->text.empty() && n->text.size() <= max_chunk && !is_continuation(n->text[0]) &&
               n->bytes == n->text.size() && n->chars == count_chars(n->text) &&
               n->lfs ==
                   static_cast<std::uint64_t>(std::count(n->text.begin(), n->text.end(), '\n'));
    }
    if (!n->left || !n->right) return false;
    if (std::abs(n->left->height - n->right->height) > 1) return false;
    if (n->height != std::max(n->left->height, n->right->height) + 1) return false;
    if (n->bytes != n->left->bytes + n->right->bytes ||
        n->chars != n->left->chars + n->right->chars || n->lfs != n->left->lfs + n->right->lfs)
        return false;
    return well_formed(n->left.get(), max_chunk, chunks) &&
           well_formed(n->right.get(), max_chunk, chunks);
}

}  // namespace

Rope::Rope(std::string_view text, std::size_t max_chunk)
    : max_chunk_(std::max(max_chunk, min_max_chunk)) {
    // Uses the member, already raised to min_max_chunk, not the parameter.
    root_ = build(text, max_chunk_);
}

std::uint64_t Rope::len_bytes() const {
    return root_ ? root_->bytes : 0;
}
std::uint64_t Rope::len_chars() const {
    return root_ ? root_->chars : 0;
}
std::uint64_t Rope::len_lines() const {
    // Line feeds separate lines, so empty text is one line and a trailing line feed opens another.
    return (root_ ? root_->lfs : 0) + 1;
}

std::uint64_t Rope::byte_to_char(std::uint64_t byte) const {
    if (!root_) return 0;
    if (byte >= root_->bytes) return root_->chars;
    const Node* n = root_.get();
    // Collects the characters of every left subtree passed by, so only the final chunk has to be
    // scanned.
    std::uint64_t chars = 0;
    while (!n->is_chunk()) {
        if (byte < n->left->bytes) {
            n = n->left.get();
        } else {
            byte -= n->left->bytes;
            chars += n->left->chars;
            n = n->right.get();
        }
    }
    // A byte inside a character counts that character as passed: byte 1 of a two-byte character at
    // the start answers 1.
    return chars + count_chars(std::string_view(n->text).substr(0, byte));
}

std::uint64_t Rope::char_to_byte(std::uint64_t index) const {
    if (!root_) return 0;
    if (index >= root_->chars) return root_->bytes;
    const Node* n = root_.get();
    std::uint64_t bytes = 0;
    while (!n->is_chunk()) {
        if (index < n->left->chars) {
            n = n->left.get();
        } else {
            index -= n->left->chars;
            bytes += n->left->bytes;
            n = n->right.get();
        }
    }
    std::size_t i = 0;
    // The loop needs no end test because `index` is below the chunk's character count by now. For
    // characters of 1, 2 and 1 bytes, index 2 uses up the starts at 0 and 1 and stops at byte 3.
    for (;; ++i) {
        if (!is_continuation(n->text[i])) {
            if (index == 0) break;
            --index;
        }
    }
    return bytes + i;
}

Chunk Rope::chunk_at_byte(std::uint64_t byte) const {
    if (!root_) return {};
    const Node* n = root_.get();
    // A position at or past the end answers the last chunk.
    if (byte >= n->bytes) byte = n->bytes - 1;
    Chunk at;
    while (!n->is_chunk()) {
        if (byte < n->left->bytes) {
            n = n->left.get();
        } else {
            byte -= n->left->bytes;
            at.byte_start += n->left->bytes;
            at.char_start += n->left->chars;
            at.line_start += n->left->lfs;
            n = n->right.get();
        }
    }
    at.text = n->text;
    return at;
}

std::uint64_t Rope::line_of_byte(std::uint64_t byte) const {
    if (!root_) return 0;
    if (byte >= root_->bytes) return root_->lfs;
    Chunk c = chunk_at_byte(byte);
    // Only line feeds before `byte` count, so a line feed belongs to the line it ends.
    return c.line_start + count_lfs(c.text.substr(0, byte - c.byte_start));
}

std::optional<std::uint64_t> Rope::line_to_byte(std::uint64_t line) const {
    if (line == 0) return 0;
    if (!root_ || line > root_->lfs) return std::nullopt;
    // Find the chunk holding line feed number `line` (1-based) and answer the byte after it.
    const Node* n = root_.get();
    std::uint64_t bytes = 0;
    while (!n->is_chunk()) {
        // `line` counts from 1 here, so the left child's last line feed still belongs to the left;
        // hence <= and not <.
        if (line <= n->left->lfs) {
            n = n->left.get();
        } else {
            line -= n->left->lfs;
            bytes += n->left->bytes;
            n = n->right.get();
        }
    }
    const char* at = n->text.data();
    const char* end = at + n->text.size();
    for (;;) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (--line == 0) break;
        ++at;
    }
    return bytes + static_cast<std::uint64_t>(at - n->text.data()) + 1;
}

bool Rope::for_each_chunk(std::uint64_t start, std::uint64_t end, const Visitor& visit) const {
    if (!root_) return true;
    // The end is cut to the length, and an empty range visits nothing and answers true.
    return visit_forwards(root_.get(), start, std::min(end, root_->bytes), visit);
}

bool Rope::for_each_chunk_backwards(std::uint64_t start, std::uint64_t end,
                                    const Visitor& visit) const {
    if (!root_) return true;
    return visit_backwards(root_.get(), start, std::min(end, root_->bytes), visit);
}

void Rope::wipe_chunks() {
    const std::function<void(const NodePtr&)> wipe = [&](const NodePtr& node) {
        if (!node) return;
        if (node->is_chunk()) {
            // Chunks are made mutable and shared as const; their counts stay as they were.
            auto& text = const_cast<std::string&>(node->text);
            // The whole capacity is overwritten, not just the size, to reach bytes beyond the
            // current end. Chunks are shared between trees, so every holder of this chunk sees it
            // wiped.
            wipe_bytes(std::as_writable_bytes(std::span(text.data(), text.capacity())));
            return;
        }
        wipe(node->left);
        wipe(node->right);
    };
    wipe(root_);
}

std::string Rope::slice(std::uint64_t start, std::uint64_t end) const {
    ensure(start <= end && end <= len_bytes(),
           fmt::format("Rope::slice: {}..{} out of bounds of {} bytes", start, end, len_bytes()));
    std::string out;
    out.reserve(end - start);
    for_each_chunk(start, end, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

void Rope::remove(std::uint64_t char_start, std::uint64_t char_end) {
    ensure(char_start <= char_end && char_end <= len_chars(),
           fmt::format("Rope::remove: {}..{} out of bounds of {} characters", char_start, char_end,
                       len_chars()));
    // Both indices are translated before the edit, while they still refer to the present text.
    replace_bytes(char_to_byte(char_start), char_to_byte(char_end), {});
}

void Rope::insert(std::uint64_t char_index, std::string_view text) {
    ensure(char_index <= len_chars(),
           fmt::format("Rope::insert: {} out of bounds of {} characters", char_index, len_chars()));
    std::uint64_t at = char_to_byte(char_index);
    replace_bytes(at, at, text);
}

void Rope::replace_bytes(std::uint64_t start, std::uint64_t end, std::string_view text) {
    std::uint64_t len = len_bytes();
    ensure(start <= end && end <= len,
           fmt::format("Rope::replace_bytes: {}..{} out of bounds of {} bytes", start, end, len));
    // An edit that changes nothing keeps the root, but only after the range has been checked.
    if (start == end && text.empty()) return;
    if (!root_) {
        root_ = build(text, max_chunk_);
        return;
    }
    // Common case: the edit stays inside one chunk that still fits; copy only its path.
    std::uint64_t chunk_start = 0;
    if (const Node* chunk = chunk_for_range(root_.get(), start, end, chunk_start)) {
        // At a limit of 1000, replacing 100 bytes of a 900-byte chunk by 250 gives 1050 and takes
        // the slow path. Size 0 does too, since a chunk must not be empty.
        std::uint64_t size = chunk->bytes - (end - start) + text.size();
        if (size > 0 && size <= max_chunk_) {
            root_ = edit_in_chunk(root_, start, end, text);
            return;
        }
    }
    // The replaced stretch is the first half of the second split and is dropped.
    auto [before, rest] = split(root_, start);
    NodePtr after = split(rest, end - start).second;
    // Either side, or the new text, may be null here. Both seams are merged, so small leftovers of
    // the split do not stay behind as chunks of their own.
    root_ =
        join_merging(join_merging(before, build(text, max_chunk_), max_chunk_), after, max_chunk_);
}

bool Rope::is_well_formed() const {
    if (!root_) return true;
    std::size_t chunks = 0;
    return well_formed(root_.get(), max_chunk_, chunks);
}

std::size_t Rope::chunk_count() const {
    if (!root_) return 0;
    std::size_t chunks = 0;
    // Only the count is used; the verdict is left to is_well_formed.
    well_formed(root_.get(), max_chunk_, chunks);
    return chunks;
}

int Rope::height() const {
    // Answers -1 for empty text and 0 for a single chunk.
    return node_height(root_);
}

}  // namespace vorla::rope
