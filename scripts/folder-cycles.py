#!/usr/bin/env python3
"""Fails when source folders include each other in a cycle.

Every folder of the deliverables (Platform/Core, TepoKit/Model, ...) should
depend on the others one way: a folder whose headers are included by a
second folder may not include, directly or through others, a header of that
second folder. Prints each cycle with the includes that make it.
"""
import os
import re
import sys

DELIVERABLES = ["Platform", "TepoKit", "TepoUIKit", "External", "Tepo", "Tepo_Share"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def include_graph(root):
    edges = {}
    for top in DELIVERABLES:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                source = os.path.relpath(path, root)
                folder = os.path.dirname(source)
                with open(path, encoding="utf-8") as f:
                    for header in INCLUDE.findall(f.read()):
                        target = os.path.dirname(header)
                        if target and target != folder and os.path.exists(os.path.join(root, header)):
                            edges.setdefault(folder, {}).setdefault(target, []).append(f"{source} -> {header}")
    return edges


def strongly_connected(edges):
    """Tarjan's algorithm over the folder graph."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for succ in edges.get(node, {}):
            if succ not in index:
                visit(succ)
                low[node] = min(low[node], low[succ])
            elif succ in on_stack:
                low[node] = min(low[node], index[succ])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            components.append(sorted(component))

    nodes = set(edges) | {t for targets in edges.values() for t in targets}
    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return [c for c in components if len(c) > 1]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    edges = include_graph(root)
    cycles = strongly_connected(edges)
    for component in cycles:
        print("folders that include each other:", ", ".join(component))
        for folder in component:
            for target, includes in sorted(edges.get(folder, {}).items()):
                if target in component:
                    for line in includes:
                        print("   ", line)
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main())
