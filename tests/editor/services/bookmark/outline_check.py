#!/usr/bin/python3
"""Reads a PDF's outline with pikepdf and checks every Count against the
structure: an open item (and the root) counts its visible descendants, a
closed one the negative of those it would show. Prints the outline as JSON
lines {"depth", "title", "count", "objnum"} and then "counts ok" or each
mismatch; a chain that leads back to an item printed before ends there, as
in the editor's tree."""
import json
import sys

import pikepdf


def main():
    pdf = pikepdf.open(sys.argv[1])
    bad = []
    printed = set()
    root = pdf.Root.get('/Outlines')

    def visible(node, depth):
        total = 0
        child = node.get('/First')
        steps = 0
        while child is not None and steps < 10000 and depth < 64:
            steps += 1
            if child.is_indirect:
                if child.objgen in printed:
                    break
                printed.add(child.objgen)
            count = int(child.get('/Count', 0))
            print(json.dumps({'depth': depth, 'title': str(child.get('/Title', '')),
                              'count': count, 'objnum': child.objgen[0]}))
            below = visible(child, depth + 1)
            if below == 0 and count != 0:
                bad.append('%s: Count %d without children' % (child.get('/Title'), count))
            elif below and abs(count) != below and count != 0:
                bad.append('%s: Count %d, expected +-%d' % (child.get('/Title'), count, below))
            total += 1 + (below if count > 0 else 0)
            child = child.get('/Next')
        return total

    if root is not None:
        total = visible(root, 0)
        if int(root.get('/Count', total)) != total:
            bad.append('root: Count %s, expected %d' % (root.get('/Count'), total))
    print('\n'.join(bad) if bad else 'counts ok')


main()
