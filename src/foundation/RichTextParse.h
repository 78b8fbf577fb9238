#pragma once
// A page parsed into trees by an HTML5 reader (gumbo), for modRichTextBounds. The
// reader's own cost grows with the square of how deep elements nest (each start tag
// looks through every element open) and with the square of the attributes of one tag
// (each is checked against those before it; benchmarks/README.md has the figures), so its allocations are watched as it reads: where an element would stand
// deeper than kMaxParsedDepth the page is read on from there as a page of its own (a
// tree more, read on inside the elements the last one leaves open), and where a tag
// holds more than kMaxParsedAttributes the page ends before it. Each tree lives in a
// pool of its own, released whole once it is walked (the reader's own release goes down
// the tree recursively, one call for each level): a page that makes the reader open
// its formatting elements again and again holds at most one tree of them at a time.
#include <gumbo.h>

#include <QByteArray>

#include <functional>

namespace modRichTextBounds::parse {

inline constexpr int kMaxParsedDepth = 64;
inline constexpr int kMaxParsedAttributes = 256;

// Reads the page (UTF-8) into trees one after the other, each handed to `visit` (its
// document node, and whether it is the page's last) and released before the next is
// read. True when part of the page was left unread (a tag of too many attributes).
bool readTrees(const QByteArray &html, const std::function<void(const GumboNode *document, bool last)> &visit);

}  // namespace modRichTextBounds::parse
