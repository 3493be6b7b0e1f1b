// Building the trie of a code table section.
#include "code_trie.h"

void CodeTrie::Add(const unsigned char* key, size_t length, CodeMapItem* item)
{
    size_t node = 0;
    for (size_t i = 0; i + 1 < length; ++i) {
        int next = EdgeOf(node, key[i]).next;
        if (next == NoNode) {
            next = static_cast<int>(nodes.size());
            nodes.emplace_back();
            // The edge is there now; only the node that it leads to was added.
            Node& at = nodes[node];
            at.edges[key[i] - at.first].next = next;
        }
        node = static_cast<size_t>(next);
    }
    Edge& last = EdgeOf(node, key[length - 1]);
    if (!last.item)
        last.item = item;
}

CodeTrie::Edge& CodeTrie::EdgeOf(size_t node, unsigned char b)
{
    Node& at = nodes[node];
    if (at.edges.empty()) {
        at.first = b;
        at.edges.resize(1);
    } else if (b < at.first) {
        at.edges.insert(at.edges.begin(), at.first - b, Edge());
        at.first = b;
    } else if (b - at.first >= static_cast<int>(at.edges.size())) {
        at.edges.resize(static_cast<size_t>(b - at.first) + 1);
    }
    return at.edges[b - at.first];
}
