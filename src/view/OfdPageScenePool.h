#ifndef OFDPAGESCENEPOOL_H
#define OFDPAGESCENEPOOL_H

class OfdPageScene;

// Page scenes kept for the off-screen pictures pool threads paint. A scene registers with
// the application when it is made and unregisters when it goes, which only the GUI thread may
// do: so the scenes are made on the GUI thread and never destroyed, belong to no thread while
// idle, and a job takes one into its own thread, builds one page in it and empties it before
// giving it back. Reused rather than made per page: a new scene, its layer manager and tile
// scheduler are most of what a near-empty page costs.
class OfdPageScenePool
{
public:
    // GUI thread: at least this many scenes exist for the jobs about to start.
    static void Reserve(int count);

    // One idle scene, empty and in the calling thread while the lease lives; none when every
    // scene is lent (a job started without Reserve).
    class Lease
    {
    public:
        Lease();
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

        OfdPageScene *Scene() const { return scene; }

    private:
        OfdPageScene *scene = nullptr;
    };
};

#endif // OFDPAGESCENEPOOL_H
