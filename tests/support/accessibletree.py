"""Walking an AT-SPI tree, for the system tests that read one."""


def descendants(node, depth=0):
    # Bounded: a broken tree can hold a cycle.
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


def frame_named(title):
    """The top-level window titled `title` on the accessibility bus, or None."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        if app is None:
            continue
        for i in range(app.childCount):
            frame = app.getChildAtIndex(i)
            if frame is not None and frame.name == title:
                return frame
    return None
