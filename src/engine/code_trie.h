// A trie over byte strings, the lookup structure of a code table section: the item of the longest key that a
// text begins with, found in one step per byte.
#pragma once

#include <cstddef>
#include <vector>

class CodeMapItem;

// A node holds the edges of a range of byte values, so that the few bytes that follow a prefix cost little.
class CodeTrie {
public:
    // Files `item` under `key`; a key filed before keeps its first item.
    void Add(const unsigned char* key, size_t length, CodeMapItem* item);

    // The item of the longest key that the `length` bytes of `data` begin with, or null.
    CodeMapItem* Longest(const unsigned char* data, size_t length) const
    {
        return Longest(data, length, [](unsigned char b) { return b; });
    }

    // The same, with each byte of `data` taken through `fold` first (to upper case, for instance).
    template <typename Fold>
    CodeMapItem* Longest(const unsigned char* data, size_t length, Fold fold) const
    {
        CodeMapItem* best = nullptr;
        size_t node = 0;
        for (size_t i = 0; i < length; ++i) {
            const Node& at = nodes[node];
            const unsigned char b = fold(data[i]);
            const size_t slot = static_cast<size_t>(b) - at.first;
            if (b < at.first || slot >= at.edges.size())
                break;
            const Edge& edge = at.edges[slot];
            if (edge.item)
                best = edge.item;
            if (edge.next == NoNode)
                break;
            node = static_cast<size_t>(edge.next);
        }
        return best;
    }

private:
    static const int NoNode = -1;
    struct Edge {
        int next = NoNode;             // the node of the longer keys
        CodeMapItem* item = nullptr;   // the item whose key ends with this byte
    };
    struct Node {
        unsigned char first = 0;   // the byte of edges[0]
        std::vector<Edge> edges;
    };

    // The edge of byte `b` at `node`, the node's range widened to take it.
    Edge& EdgeOf(size_t node, unsigned char b);

    std::vector<Node> nodes = std::vector<Node>(1);
};

