"""Walking an AT-SPI tree, for the system tests that read one."""


def descendants(node, depth=0):
    # Bounded: a broken tree can hold a cycle.
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)
