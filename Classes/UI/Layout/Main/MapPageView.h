#ifndef CLASSES_UI_LAYOUT_MAIN_MAPPAGEVIEW_H
#define CLASSES_UI_LAYOUT_MAIN_MAPPAGEVIEW_H

// What the main scene asks of the map page, which lives in a library above it.
class CMapPageView {
public:
    virtual ~CMapPageView() = default;
    // The page's tutorial step, run once right after the page is built.
    virtual void rookirGuidView() = 0;
};

#endif
