#ifndef PRINTRENDERSCOPE_H
#define PRINTRENDERSCOPE_H

// Marks painting for a printer while the object lives; the text painter takes
// its printer path as long as any such scope is open.
class PrintRenderScope
{
public:
    PrintRenderScope();
    ~PrintRenderScope();
    PrintRenderScope(const PrintRenderScope &) = delete;
    PrintRenderScope &operator=(const PrintRenderScope &) = delete;

    static bool IsAnyOpen();
};

#endif // PRINTRENDERSCOPE_H
