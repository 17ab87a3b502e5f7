#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWTabButtons.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {

// Shows one of several components (tabs) below a strip of text buttons, one
// per tab; pressing a button makes its tab current, and the listeners are told
// whenever the current tab changes.
class KWTabbedPane : public KWContainer {
public:
    // Height of the strip and of each tab button.
    static constexpr int32_t TAB_HEIGHT = 20;
    static constexpr uint32_t NOT_SELECTED = 0xFFA0A0A0u;
    static constexpr uint32_t SELECTED = 0xFF000000u;

    // Laid out by the shared flow layout (0, 0); the strip, laid out by the
    // shared flow layout (2, 0), is the first child.
    KWTabbedPane();

    // The strip gets (0, 0, w, TAB_HEIGHT) and every tab the size
    // (w, h - TAB_HEIGHT); the flow layout, always asked for here, places the
    // current tab below the strip again.
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override;

    // A button with the title goes to the strip and the new tab becomes current.
    virtual void addTab(std::shared_ptr<KWComponent> component, const std::string& title);
    // Drops the tab and its button; the current tab and the pane's children stay.
    virtual void removeTab(const KWComponent* component);
    void removeTab(const std::shared_ptr<KWComponent>& component) { removeTab(component.get()); }
    // The tab whose button text equals the title exactly, or null.
    virtual std::shared_ptr<KWComponent> getTab(const std::string& title) const;
    // The tab at the index, or null (logged) outside the list.
    virtual std::shared_ptr<KWComponent> getTab(int32_t index) const;
    virtual std::shared_ptr<KWComponent> getCurrentTab() const;
    // -1 without a current tab (also once the current tab was removed).
    virtual int32_t getCurrentTabIndex() const;
    virtual void setCurrentTab(int32_t index);
    // Nothing for the current tab or a component that is not a tab; otherwise
    // swaps the shown tab, recolours the buttons and tells every listener.
    virtual void setCurrentTab(const std::shared_ptr<KWComponent>& component);
    virtual void addActionListener(event::KWActionListener* listener);
    // Removes the first registration of that very listener.
    virtual void removeActionListener(event::KWActionListener* listener);

    // The index of the component in the tab list, or -1.
    int32_t getIndex(const KWComponent* component) const;
    const std::shared_ptr<KWTabButtons>& getTabButtons() const { return tabButtons; }
    // The button of the current tab, or null.
    const std::shared_ptr<KWButton>& getCurrentButton() const { return currentButton; }

protected:
    std::shared_ptr<KWComponent> currentTab;
    std::shared_ptr<KWButton> currentButton;
    std::shared_ptr<KWTabButtons> tabButtons;
    std::vector<std::shared_ptr<KWComponent>> tabs;
    std::vector<event::KWActionListener*> listeners;
    event::KWActionEvent ae{this};
};

}  // namespace zun::gui
