"""Shapes shared by the scripts that make the tests' fixture fonts."""


def draw_box(pen, left, bottom, right, top):
    """A rectangle as one contour, with a TrueType or a CFF pen."""
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
