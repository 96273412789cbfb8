#!/usr/bin/env python3
"""The terminal program end to end, as a member sees it: under Xvfb against the simulator, with the start-up,
preferences and default window size of `make run`.

Each window size of SIZES runs side by side with the others, split into parts (PARTS): each part its own terminal
on its own Xvfb display, with its own profile and its own scope of the simulator's services. The login screen comes up without WebKitGTK or FFmpeg
in the process; the test member signs in by synthetic typing and reaches the main frame. Then, at the window's
size and again after a live resize of the window, the tour opens every enabled menu page, the settings entries,
the screenshot box and the main frame's pop-ups, and takes the terminal's own capture (F12) of each, once its panels
have their data (no loading notice drawn and no data set awaiting its first answer, up to LOADING_LIMIT): every stop at FULL_SIZE, each page's opening stop
at the others (INSIDE_PAGES are left out there). Each capture is checked as a person would look at it: every
visible control of the shown screens lies inside the window and overlaps no other control of its screen
(backgrounds and deliberate overlays excepted, by name, in the tables below), no panel still shows its loading
notice, the page area is not blank, and dialogs and message boxes are centred in the window. The captures are
kept beside the test program as terminal-<size>-<stop>.png; a stop whose page shows the platform's web view, which
the terminal's capture does not hold, also keeps the window as the X server shows it (WEB_VIEW_STOPS). Finally the
idle watch-list page's processor share is measured and a SIGTERM closes the terminal cleanly with the profile and
preference.xml saved.

Adding a page to the tour is one line of TOUR (or of POPUPS for a pop-up of the main frame).

Usage: /usr/bin/python3 terminal_end_to_end.py <terminal> [--size N [part]] (MT_SIMULATOR_STATE names the simulator
fixture's state folder); without --size every part of every size runs, each in a child of this script.
"""
import json
import os
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.request

# Debian's python3-numpy and python3-pil (tools/install-deps test): the captures are read in this process.
import numpy
from PIL import Image, ImageGrab

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_cpu  # noqa: E402

ACCOUNT = "0912345678"
PASSWORD = "Sim-pass-2468"
SCOPE = "/terminal-e2e/"
SCREEN = (1920, 1080)
# (width, height, resized to after the tour at this size, or None)
SIZES = [(1280, 720, (1600, 900)), (1600, 900, (1440, 900)), (1920, 1010, None)]
# The size toured stop by stop; it has no resize, so its one tour runs beside two tours at each other size.
FULL_SIZE = (1920, 1010)
HEAVY_LIBRARIES = ("mt_webkit.so", "libwebkit2gtk", "libgtk-3", "mt_media.so", "libavcodec", "libavformat")
# A page at rest draws nothing new; one that redraws every frame takes a large part of a core. Quiet, the idle
# watch-list page reads 1-2 %; under a whole parallel test run its readings reach 3.5 %, so the bound sits well
# above that and well below a page that never rests.
IDLE_CPU_LIMIT = 0.10
# How long a stop's panels may go on showing their loading notice once its screen showed: the simulator answers at
# once; a page's chained replies take up to 2 s on a quiet machine and reached 11 s beside a whole eight-core test
# run; a panel still loading after this never fills, and fails its stop.
LOADING_LIMIT = 20.0

# Controls that may reach past the window and lie under others: the backgrounds of every screen (its BasePanel,
# its BgPanel and a dialog's BoardPanel) and those of each screen class; None: every control of the screen is a
# backdrop.
BACKGROUNDS = {"BasePanel", "BgPanel", "BoardPanel"}
UNDERLAYS = {
    "MainFrameUI": {"TopPanel", "BottomPanel"},
    "MainUI": {"FramePanel"},
    "BgUI": None,
    "SettingPageframeUI": {"BgBasePanel"},
    "ViewPageframeUI": {"TopPanel", "ExpPanel", "StockListPanel", "AddPanel", "BgBasePanel"},
    "ViewExponentUI": {"BarPanel"},
    "ViewBlockUI": {"StockListPanel"},
    # The quote units' and the add cell's frames are pieces of a border drawn around and under the tile.
    "ViewUnitUI": {f"MainPanel{i}" for i in range(7)},
    "ViewExpUnitUI": {f"MainPanel{i}" for i in range(7)},
    "ViewTxfUnitUI": {f"MainPanel{i}" for i in range(7)},
    "ViewNewUI": {f"MainPanel{i}" for i in range(7)} | {"MinPanel"},
    "AnalyseRealtimeChartUI": {"RealTimePanel", "FullRealPanel", "FullBasePanel", "BigBasePanel", "DetailBasePanel"},
    "AnalyseChartUI": {"RealTimePanel", "FullRealPanel", "FullBasePanel", "BigBasePanel", "DetailBasePanel"},
    # The price distribution's chart and the plates under its two lists.
    "AnalysePriceUI": {"ChartPanel", "ItemListPanel", "DetailBasePanel"},
    "AnalyseTarvikRealtimeChartUI": {"RealTimePanel", "FullRealPanel", "FullBasePanel", "BigBasePanel",
                                     "DetailBasePanel", "TriggerListPanel", "ItemListPanel"},
    "ViewDetailUI": {"BgBasePanel", "MousePanel", "CheckPanel", "BottomPanel", "FilterPanel"},
    # The Kama view's chart column and its pointer plate, and the search and date strips under the columns.
    "ViewKamaUI": {"BgBasePanel", "MousePanel", "AddPanel", "FilterPanel"},
    "AddStockUI": {"TopPanel"},
    # The broker search's list is the plate its empty notice lies on.
    "BrokerSearchUI": {"BrokerListPanel"},
    "LoadingUI": None,
    "MarketPageframeUI": {"TopPanel", "ExpPanel", "BgBasePanel"},
    "MarketUI": {"BgBasePanel", "SeperatePanel0", "SeperatePanel1"} | {f"GroupPanel{i}" for i in range(6)},
    "MarketPlexaUI": {"FilterPanel"},
    # The warning page's lines lie on the plate that bounds them.
    "WarningUI": {"BoundaryPanel"},
    "MarketRiruvUI": {"BgBasePanel", "SeperatePanel0", "SeperatePanel1", "GridPanel0", "GridPanel1", "GridPanel2"},
    # The K-line panels' pointer plate lies over the chart and the pane it serves; their button rows and the range
    # filter sit on plates.
    "AnalyseKUI": {"MousePanel", "CheckPanel", "BottomPanel", "FilterPanel"},
    "AnalyseKlineUI": {"MousePanel", "CheckPanel", "BottomPanel", "FilterPanel"},
    "AnalyseFullKUI": {"MousePanel", "CheckPanel", "BottomPanel", "FilterPanel"},
    # The analysis panels' halves, page strips and title bars are the plates their controls sit on.
    "AnalyseMainforceUI": {"LeftBasePanel", "RightBasePanel"},
    "AnalyseChipsUI": {"LeftBasePanel", "RightBasePanel", "DetailTitlePanel0", "DetailTitlePanel1"},
    "AnalyseBrokerUI": {"FilterPanel"},
    "AnalyseLegalUI": {"BigBasePanel", "DetailBasePanel"},
    "AnalyseMarginUI": {"BigBasePanel", "DetailBasePanel"},
    # The Kama screen's enlarged chart and tick list lie on their plates.
    "AnalyseDrexoKamaUI": {"BigBasePanel", "DetailBasePanel"},
    # The Drexo real-time chart's panes and the plates of its lists.
    "AnalyseDrexoRealtimeChartUI": {"RealTimePanel", "FullRealPanel", "FullBasePanel", "BigBasePanel",
                                    "DetailBasePanel", "BigRatioPanel"},
    # The induction panel's chart, panes, strips, trigger list and multi-period plate under their controls.
    "AnalyseDrexoInductionUI": {"ChartPanel", "VolumePanel", "FullBasePanel", "FullChartPanel", "BottomPanel",
                                "FilterPanel", "ItemListPanel", "MultiChartPanel"},
    # The stock induction panel's chart, panes, scroll strip and signal list under their controls.
    "AnalyseInductionUI": {"ChartPanel", "VolumePanel", "FullBasePanel", "FullChartPanel", "FilterPanel",
                           "ItemListPanel"},
    # The market and futures induction screens' chart, panes and scroll strip under their controls.
    "MarketInductionUI": {"ChartPanel", "VolumePanel", "FilterPanel"},
    "MarketTxfInductionUI": {"ChartPanel", "VolumePanel", "FilterPanel"},
    # The Tarvik induction panel's chart, panes, scroll strip, state strip and trigger list under their controls.
    "AnalyseTarvikInductionUI": {"ChartPanel", "VolumePanel", "FullBasePanel", "FullChartPanel", "FilterPanel",
                                 "ItemListPanel", "StatePanel"},
    "AnalyseShareholderUI": {"FuncPanel", "ListPanel"} | {f"ChartBasePanel{i}" for i in range(3)}
    | {f"PieceBasePanel{i}" for i in range(3)} | {f"RightBasePanel{i}" for i in range(3)},
    # The waveband panel's scroll strip is the plate its scroll bar sits on.
    "AnalyseTarvikWavebandUI": {"FilterPanel"},
    # The holdings panel's halves hold the pie, the list and the entries; the calculator's plates its inputs and
    # results.
    "AnalyseSupervisorUI": {"LeftBasePanel", "RightBasePanel", "PiePanel", "DataListPanel"},
    "AnalyseCalculateUI": {"InputBasePanel", "ResultBasePanel"},
    # The financial data panel's pickers carry their labels; its tables lie on their list panels.
    "AnalyseFinanceUI": {"TopPanel", "FuncButton", "TypeButton", "ListPanel0", "ListPanel1"},
    "AnalyseReportUI": {"TopPanel", "LeftBasePanel", "RightBasePanel", "ButtonPanel0", "ButtonPanel1",
                        "ButtonPanel2"},
    "AnalyseQuendaReportUI": {"TopPanel", "LeftBasePanel", "RightBasePanel", "ButtonPanel0", "ButtonPanel1",
                              "ButtonPanel2"},
    # The band panels' chart blocks hold their titles, viewers, charts and legends; the estimate plate and the
    # method buttons hold their captions.
    "AnalyseFluidUI": {"PerBasePanel", "PbrBasePanel"},
    "AnalyseQuendaFluidUI": {"FluidListPanel", "EstimateBasePanel"} | {f"FuncButton{i}" for i in range(4)},
    # The rule commentary's lists are the plates of their notices; the ETF lists those of theirs.
    "AnalyseQuendaInductionUI": {"StateListPanel", "IntroductPanel", "ItemListPanel", "EtfPanel",
                                 "EtfIndustryListBox", "EtfCompanyListBox"},
    # The tick browser's six group frames hold their titles, headers and rows.
    "ViewBrowseUI": {f"GroupPanel{i}" for i in range(6)},
    # The comparison table's header and title plates lie inside the table's panel.
    "CompareUI": {"TopPanel", "TitlePanel", "ItemListPanel", "StockListPanel"},
    # The list's filter strip is the plate its buttons sit on; an empty list shows its notice on the list's plate.
    "ViewStockUI": {"FilterPanel", "StockListPanel"},
    # The futures board's rows are stamped on its list panel, under its bars.
    "FuturesUI": {"TopPanel", "HeaderPanel", "ItemListPanel"},
    # The broker page's grid, stock list and panel plates, and the inline search's frame.
    "BrokerPageframeUI": {"TopPanel", "BrokerListPanel", "StockListPanel", "BgBasePanel", "SearchPanel"},
    # The institutional-investor frame's button row lies on its top plate, its pages on the content plate.
    "ToplegalPageframeUI": {"TopPanel", "BgBasePanel"},
}
# The strategy pages are page frames: their backdrops are the watch-list page's, with the plate of the tab strip,
# the scout filters' plate and the sentiment bar, whose marker sits on it.
for _frame in ("PowerPageframeUI", "PoolPageframeUI", "PowerDrexoPageframeUI", "ScoutPageframeUI",
               "VolumePageframeUI", "PowerTarvikPageframeUI", "PoolTarvikPageframeUI", "PowerOstrelPageframeUI",
               "TreasurePageframeUI"):
    UNDERLAYS[_frame] = UNDERLAYS["ViewPageframeUI"] | {"GroupBasePanel", "FilterPanel", "EmotionBgPanel",
                                                       "EmotionPanel"}
# The Quenda frames: the watch-list page's backdrops.
for _frame in ("PowerQuendaPageframeUI", "PowerQuendaFilterPageframeUI", "PowerQuendaFivePageframeUI"):
    UNDERLAYS[_frame] = UNDERLAYS["ViewPageframeUI"]
# The robot-pick page: its strategy grid is stamped on its plate.
UNDERLAYS["AIPageframeUI"] = UNDERLAYS["ViewPageframeUI"] | {"BrokerListPanel"}
# The combined-strategy page: its cards are stamped on their column and its conditions on the grid's plate.
UNDERLAYS["ConbinePageframeUI"] = UNDERLAYS["ViewPageframeUI"] | {"BrokerListPanel", "ConditionListPanel",
                                                                "NoDataPanel"}
# The rise/fall page: its histogram, rate bar, separator, trend title, cursor text and trend lie on its right plate.
UNDERLAYS["RiseFallPageframeUI"] = UNDERLAYS["ViewPageframeUI"] | {"GroupBasePanel"}
# The ETF page: its cell grid, holdings panel and lists carry their templates, tables and notices.
UNDERLAYS["EtfPageframeUI"] = UNDERLAYS["ViewPageframeUI"] | {"BrokerListPanel", "CreditListPanel", "EtfPanel",
                                                            "StockListPanel1", "ChangeListBox", "FundsListBox"}
# The industry page: its list and rate map lie on their plate, the column divider on the list; the concept grid
# and its filter on theirs. The ranking lists lie on their column plates.
UNDERLAYS["IndustryPageframeUI"] = UNDERLAYS["ViewPageframeUI"] | {"IndustryBasePanel", "ConceptBasePanel",
                                                                   "IndustryListPanel", "ConceptPanel"}
# The big K-line pages: their charts lie on the column plates, the real-time volume on the foot of its chart and
# the pane buttons on their strip.
UNDERLAYS["MarketBigKUI"] = {"LeftBasePanel", "LeftPanel", "RightBasePanel", "RightPanel", "FullBgBasePanel",
                             "FullBgPanel", "BottomPanel", "RealTimePanel", "HalfRealPanel", "FullRealPanel",
                             "ChartPanel", "HalfChartPanel", "FullChartPanel"}
UNDERLAYS["MarketFutureBigKUI"] = UNDERLAYS["MarketBigKUI"]
# The convertible-bond table: its rows and header band lie on the list's plate.
UNDERLAYS["ConvertibleBondUI"] = UNDERLAYS["ViewPageframeUI"] | {"ListPanel", "TitlePanel", "ItemListPanel"}
UNDERLAYS["PowerCBPageframeUI"] = UNDERLAYS["ViewPageframeUI"]
# The Hollin bond tables: as the convertible-bond table; the strategy buttons lie on their band.
UNDERLAYS["ConvertibleBondBrannicUI"] = UNDERLAYS["ConvertibleBondUI"]
UNDERLAYS["ConvertibleBondBrannicStgUI"] = UNDERLAYS["ConvertibleBondUI"] | {"StrategyPanel"}
# The bond issue-stage lists: the rows lie on the list's plate, the sort buttons on the strategy's header band.
for _frame in ("ConvertibleBondBeforeUI", "ConvertibleBondAfterUI", "ConvertibleBondASUI"):
    UNDERLAYS[_frame] = UNDERLAYS["ViewPageframeUI"] | {"ListPanel", "ItemListPanel"} | {
        f"TitleListBox{i}" for i in range(5)}
UNDERLAYS["AnalyseCBUI"] = {"BottomPanel", "FilterPanel"}
UNDERLAYS["MarketCalendarUI"] = UNDERLAYS["ViewPageframeUI"] | {"GroupPanel"}
UNDERLAYS["NewsUI"] = {"ExpPanel"}
# The stock's event timeline and its news lie on their plates; the information centre's grid and flow panel
# carry their cards and buttons.
UNDERLAYS["AnalyseCalendarUI"] = {"CalendarBasePanel", "NewsBasePanel"}
UNDERLAYS["InformationUI"] = {"FlowPanel", "GridPanel"}
# The photo editor: its bars carry the tools, the drawing surface fills the window, the options bubble carries
# the palette and widths.
UNDERLAYS["EditPhotoUI"] = {"TopPanel", "BottomPanel", "ScriptPanel", "BubblePanel"}
UNDERLAYS["IndustryListUI"] = {"ExpPanel", "LeftPanel", "CenterPanel", "RightPanel"}
# The Brannic futures page: its two lists and their header band lie on the overview's plate, the lists' rows on
# their panels. The contribution popup's column captions and sort marks lie on its header plates and sort buttons.
UNDERLAYS["BrannicFuturesUI"] = UNDERLAYS["ViewPageframeUI"] | {"ListPanel", "TitlePanel", "ItemListPanel0",
                                                              "ItemListPanel1"}
UNDERLAYS["ContributionUI"] = {"HeaderPanel0", "HeaderPanel1", "LongPanel", "ShortPanel"} | {
    f"SortButton{i}" for i in range(4)}
# The top-stock popup's column captions lie on its header plates, its rows on the two lists.
UNDERLAYS["TopStockUI"] = {"HeaderPanel0", "HeaderPanel1", "LongPanel", "ShortPanel"}
# Controls drawn over others on purpose, by screen class: templates stacked in one place, and the controls of
# the main frame's top bar that share a slot (only one of each set shows at a time).
OVERLAYS = {
    "MainFrameUI": {"PluginListBox", "TitleLabel", "FpsLabel"},
    # The search's results drop down over its history while the member types.
    "SearchUI": {"SearchListBox"},
    # The bond stage lists' sort mark stands at the right end of its sort button.
    "ConvertibleBondBeforeUI": {"ArrawButton"},
    "ConvertibleBondAfterUI": {"ArrawButton"},
    "ConvertibleBondASUI": {"ArrawButton"},
    # The detail page's notice (loading, no data) stands in the middle of its chart.
    "ViewDetailUI": {"NoneLabel"},
}

# Plates drawn behind a word of another control, each with the controls it may lie on: the coloured plate behind
# the price of a stock at its limit. A plate must lie inside the control it backs.
PLATES = {"LimitPanel": {"DescriptionViewer", "MainViewer"}}

# The tour of the pages, in order. Each stop: its name, what to press (screen class, control name and, when not
# its centre, the point as fractions of its size; ("key", key name); or a list of these, pressed in turn), the
# screen class that must then show, and whether that screen is a dialog centred in the window. Every enabled
# menu button of the frame must be pressed by one stop.
TOUR = [
    ("watch-list", ("MainFrameUI", "MenuButton0"), "ViewPageframeUI", False),
    ("watch-list-selected", ("key", "Down"), "ViewPageframeUI", False),
    # The selected stock's intraday panel: the limit range, the net-funds tab, full size, then back as it was.
    ("intraday-limit", ("AnalyseRealtimeChartUI", "ModeButton"), "AnalyseRealtimeChartUI", False),
    ("intraday-net-funds", ("AnalyseRealtimeChartUI", "FuncButton1"), "AnalyseRealtimeChartUI", False),
    ("intraday-full", ("AnalyseRealtimeChartUI", "FullButton"), "AnalyseRealtimeChartUI", False),
    ("intraday-normal", [("AnalyseRealtimeChartUI", "FullButton"), ("AnalyseRealtimeChartUI", "ModeButton"),
                         ("AnalyseRealtimeChartUI", "FuncButton0")], "AnalyseRealtimeChartUI", False),
    # The K-line form with five prices: its trade list, then back to the five prices.
    ("kline", ("ViewPageframeUI", "PageButton1"), "AnalyseKlineUI", False),
    ("kline-trades", ("AnalyseKlineUI", "ViewButton1"), "AnalyseKlineUI", False),
    ("kline-depth", ("AnalyseKlineUI", "ViewButton0"), "AnalyseKlineUI", False),
    # The selected stock's main-force, chips (ten days, then the branch page), broker and report panels; the
    # report through its eight pages.
    ("mainforce", ("ViewPageframeUI", "PageButton4"), "AnalyseMainforceUI", False),
    ("chips", ("ViewPageframeUI", "PageButton5"), "AnalyseChipsUI", False),
    ("chips-ten-days", ("AnalyseChipsUI", "DateTimeButton5"), "AnalyseChipsUI", False),
    ("chips-branches", ("AnalyseChipsUI", "FuncButton1"), "AnalyseChipsUI", False),
    ("broker", ("ViewPageframeUI", "PageButton26"), "AnalyseBrokerUI", False),
    # The institutional panel by day, then by week and by month.
    ("legal", ("ViewPageframeUI", "PageButton2"), "AnalyseLegalUI", False),
    ("legal-week", ("AnalyseLegalUI", "DateButton1"), "AnalyseLegalUI", False),
    ("legal-month", ("AnalyseLegalUI", "DateButton2"), "AnalyseLegalUI", False),
    ("margin", ("ViewPageframeUI", "PageButton3"), "AnalyseMarginUI", False),
    # The financial data panel: its chart with legends, the income rows as bars, the table dragged left.
    ("finance", ("ViewPageframeUI", "PageButton24"), "AnalyseFinanceUI", False),
    ("finance-income", [("AnalyseFinanceUI", "FuncButton"), ("AnalyseFinanceUI", "FuncListBox", (0.5, 0.375))],
     "AnalyseFinanceUI", False),
    ("finance-dragged", ("drag", ("AnalyseFinanceUI", "ListPanel0", (0.8, 0.5), (0.3, 0.3))), "AnalyseFinanceUI", False),
    # The shareholder panel's distribution page, then its holders page.
    ("shareholder", ("ViewPageframeUI", "PageButton6"), "AnalyseShareholderUI", False),
    ("shareholder-holders", ("AnalyseShareholderUI", "PageButton1"), "AnalyseShareholderUI", False),
    # The savings calculator, then run with its inputs.
    ("calculate", ("ViewPageframeUI", "PageButton28"), "AnalyseCalculateUI", False),
    ("calculate-run", ("AnalyseCalculateUI", "CalcButton"), "AnalyseCalculateUI", False),
    # The stock's event calendar.
    ("calendar", [("ViewPageframeUI", "PageButton10"), ("wait", 2)], "AnalyseCalendarUI", False),
    # The stock induction panel: candles with the Marrowin marks, two indicator panes and the signal rows; then
    # its full-height chart, then back as it was.
    ("stock-induction", ("ViewPageframeUI", "PageButton11"), "AnalyseInductionUI", False),
    ("stock-induction-full", ("AnalyseInductionUI", "FullButton"), "AnalyseInductionUI", False),
    ("stock-induction-normal", ("AnalyseInductionUI", "FullButton"), "AnalyseInductionUI", False),
    ("report", ("ViewPageframeUI", "PageButton7"), "AnalyseReportUI", False),
    *[(f"report-page{page}", ("AnalyseReportUI", f"FuncButton{page}"), "AnalyseReportUI", False)
      for page in range(1, 8)],
    # The larger valuation bands with the estimate panel, then on its first method.
    ("quenda-fluid", ("ViewPageframeUI", "PageButton23"), "AnalyseQuendaFluidUI", False),
    ("quenda-fluid-method0", ("AnalyseQuendaFluidUI", "FuncButton0"), "AnalyseQuendaFluidUI", False),
    # The rule commentary with its signals, then the signals of one strategy group.
    ("quenda-induction", ("ViewPageframeUI", "PageButton22"), "AnalyseQuendaInductionUI", False),
    ("quenda-induction-groups", ("AnalyseQuendaInductionUI", "FuncButton1"), "AnalyseQuendaInductionUI", False),
    # An ETF's commentary (its holdings by industry with the pie, and by company), the ETF taken from the top
    # bar's search as the listing names it; then the list's stock again the same way.
    ("quenda-induction-etf", [("MainFrameUI", "SearchButton"), ("type", "0050"), ("key", "Return"), ("wait", 2)],
     "AnalyseQuendaInductionUI", False),
    ("quenda-induction-back", [("MainFrameUI", "SearchButton"), ("type", "2317"), ("key", "Return"), ("wait", 1)],
     "AnalyseQuendaInductionUI", False),
    # The tick browser over the list's stocks, one step on, then back to the list.
    ("browse", ("MainFrameUI", "LookAtButton"), "ViewBrowseUI", False),
    ("browse-next", ("ViewBrowseUI", "NextButton"), "ViewBrowseUI", False),
    ("browse-back", ("MainFrameUI", "MenuButton0"), "ViewPageframeUI", False),
    ("add-to-group", ("ViewPageframeUI", "PlusButton"), "AddStockUI", True),
    ("group-editor", [("key", "Escape"), ("ViewPageframeUI", "EditButton")], "GroupEditUI", True),
    # The first group's name, double-clicked, is renamed in the name popup; then the search, typed into.
    ("group-rename", ("double", ("GroupEditUI", "GroupListPanel", (0.3, 0.04))), "EditGroupUI", True),
    ("search-typed", [("EditGroupUI", "CancelButton"), ("GroupEditUI", "CancelButton"),
                      ("MainFrameUI", "SearchButton"), ("type", "23")], "SearchUI", True),
    ("block", [("key", "Escape"), ("MainFrameUI", "ExitButton")], "ViewBlockUI", False),
    # The block view opens on small charts; its second mode shows quote units ending in the add cell.
    ("block-units", ("ViewBlockUI", "ModeCheckBox1"), "ViewBlockUI", False),
    # The first tile in a period of each kind: its period list holds 1, 5, 15, 30 and 60 minutes, day, week
    # and month, one item per eighth of its height.
    *[(f"block-{name}", [("ViewUnitUI", "DateTimeButton"), ("ViewUnitUI", "DateListBox", (0.5, (item + 0.5) / 8))],
       "ViewBlockUI", False) for name, item in (("day", 5), ("week", 6), ("month", 7), ("minute", 0))],
    ("detail", ("ViewUnitUI", "SearchButton"), "ViewDetailUI", False),
    # Sub-charts of the day period, then the guide in the week, 5- and 1-minute periods. The type row draws its
    # buttons side by side in slots of 0.058 of the window's width, so slot k is pressed at (k + 0.5) x 0.058.
    *[(f"detail-{name}", ("ViewDetailUI", "BottomPanel", ((slot + 0.5) * 0.058, 0.5)), "ViewDetailUI", False)
      for name, slot in (("kd", 1), ("macd", 2), ("rsi", 3), ("guide", 14))],
    *[(f"detail-{name}", ("ViewDetailUI", f"DateTimeButton{period}"), "ViewDetailUI", False)
      for name, period in (("week", 7), ("5-minute", 2), ("1-minute", 0))],
    # The Kama view of the same watch groups: a group's live rows beside the highlighted stock's chart.
    ("kama", ("MainFrameUI", "MenuButton32"), "ViewKamaUI", False),
    # Its day chart with the cursor on (a double click on the chart), then the 5-minute bars.
    ("kama-day-cursor", [("ViewKamaUI", "DateTimeButton5"), ("wait", 1),
                         ("double", ("ViewKamaUI", "MousePanel", (0.6, 0.3)))], "ViewKamaUI", False),
    ("kama-5-minute", [("ViewKamaUI", "DateTimeButton1"), ("wait", 1)], "ViewKamaUI", False),
    ("market", ("MainFrameUI", "MenuButton1"), "MarketUI", False),
    # The index K-line page on its minute bars, its day bars, then the full-window K-line chart and back; the
    # futures page on its day bars and in the full-window real-time layout.
    ("market-taiex-k", [("MarketPageframeUI", "PageButton1"), ("wait", 2)], "MarketBigKUI", False),
    ("market-taiex-k-day", [("MarketBigKUI", "TypeButton1"), ("wait", 2)], "MarketBigKUI", False),
    # Its overlays: the short averages, the outer Bollinger band and the SAR dots.
    ("market-taiex-k-overlays", [("MarketBigKUI", "ShortCheckBox"), ("MarketBigKUI", "Boll2CheckBox"),
                                 ("MarketBigKUI", "SarCheckBox")], "MarketBigKUI", False),
    ("market-taiex-k-full", ("MarketBigKUI", "FullKButton0"), "MarketBigKUI", False),
    ("market-taiex-k-normal", ("MarketBigKUI", "NormalButton"), "MarketBigKUI", False),
    # Its indicator panes in turn, then the full-window real-time layout and back; the over-the-counter index.
    *[(f"market-taiex-k-{name}", ("MarketBigKUI", f"FuncButton{button}"), "MarketBigKUI", False)
      for name, button in (("kd", 1), ("macd", 2), ("rsi", 3), ("dmi", 4), ("breakout", 10), ("volume", 0))],
    ("market-taiex-k-realtime", [("MarketBigKUI", "FullRealButton0"), ("wait", 2)], "MarketBigKUI", False),
    ("market-taiex-k-realtime-normal", ("MarketBigKUI", "NormalButton"), "MarketBigKUI", False),
    ("market-otc-k", [("MarketPageframeUI", "PageButton2"), ("wait", 2)], "MarketBigKUI", False),
    ("market-futures-k", [("MarketPageframeUI", "PageButton3"), ("wait", 2)], "MarketFutureBigKUI", False),
    ("market-futures-k-day", [("MarketFutureBigKUI", "TypeButton1"), ("wait", 2)], "MarketFutureBigKUI", False),
    ("market-futures-k-realtime", ("MarketFutureBigKUI", "FullRealButton0"), "MarketFutureBigKUI", False),
    ("market-futures-k-normal", ("MarketFutureBigKUI", "NormalButton"), "MarketFutureBigKUI", False),
    ("market-futures-k-macd", ("MarketFutureBigKUI", "FuncButton2"), "MarketFutureBigKUI", False),
    # The member signs in with role 6, whose fifth page is the market chart (role 0 has the reduced screen).
    ("market-chart", ("MarketPageframeUI", "PageButton5"), "MarketPlexaUI", False),
    # The futures board from the overview's futures button; then the broker page of menu button 4.
    ("futures", [("MarketPageframeUI", "PageButton0"), ("MarketUI", "ViewFutureButton")], "FuturesUI", False),
    ("brokers", ("MainFrameUI", "MenuButton4"), "BrokerPageframeUI", False),
    # The broker search dialog from the broker page, closed again.
    ("broker-search", ("BrokerPageframeUI", "SearchButton"), "BrokerSearchUI", True),
    ("broker-search-closed", ("BrokerSearchUI", "CancelButton"), "BrokerPageframeUI", False),
    # The daily information page of the top bar.
    ("daily-information", [("MainFrameUI", "DailyButton"), ("wait", 2)], "DailyInformationUI", False),
    # The news of menu page 28 and the market calendar of 30.
    ("news", [("MainFrameUI", "MenuButton28"), ("wait", 2)], "NewsUI", False),
    ("market-calendar", [("MainFrameUI", "MenuButton30"), ("wait", 2)], "MarketCalendarUI", False),
    # The sector rankings of menu button 2 with the rate map, the 5-day ranking by change, the concept grid; then
    # the six ranking lists from the overview's full-list button.
    ("industry", ("MainFrameUI", "MenuButton2"), "IndustryPageframeUI", False),
    ("industry-5-days", [("IndustryPageframeUI", "SortButton1"), ("IndustryPageframeUI", "DayButton2"), ("wait", 1)],
     "IndustryPageframeUI", False),
    ("industry-concepts", [("IndustryPageframeUI", "TypeButton1"), ("wait", 1)], "IndustryPageframeUI", False),
    ("industry-list", [("MainFrameUI", "MenuButton1"), ("MarketPageframeUI", "PageButton0"), ("MarketUI", "FullButton")],
     "IndustryListUI", False),
    # The index contribution popup from the overview, the over-the-counter market, closed again.
    ("contribution", [("MainFrameUI", "MenuButton1"), ("MarketPageframeUI", "PageButton0"),
                      ("MarketUI", "ViewContribButton"), ("wait", 2)], "ContributionUI", True),
    ("contribution-tpex", ("ContributionUI", "FuncButton1"), "ContributionUI", True),
    ("contribution-closed", ("ContributionUI", "CancelButton"), "MarketUI", False),
    # The top-stock popup from the overview's weight-stock button, closed again.
    ("top-stocks", [("MainFrameUI", "MenuButton1"), ("MarketPageframeUI", "PageButton0"),
                    ("MarketUI", "Top50Button"), ("wait", 3)], "TopStockUI", True),
    ("top-stocks-closed", ("TopStockUI", "CancelButton"), "MarketUI", False),
    # The rise/fall page from the overview's rise/fall button (its "+8%" bucket), then its "-2%" bucket.
    ("risefall", [("MainFrameUI", "MenuButton1"), ("MarketPageframeUI", "PageButton0"), ("MarketUI", "ViewButton")],
     "RiseFallPageframeUI", False),
    ("risefall-down2", ("RiseFallPageframeUI", "GroupButton3"), "RiseFallPageframeUI", False),
    # The institutional-investor page of menu button 3: the futures chips page first, then the period rankings
    # with their date row and the net buy/sell rankings (role 6 offers pages 0 to 2).
    ("toplegal-chips", ("MainFrameUI", "MenuButton3"), "ToplegalChipsUI", False),
    *[(f"toplegal-{name}", ("ToplegalPageframeUI", f"PageButton{page}"), "TopLegalUI", False)
      for name, page in (("rankings", 1), ("net", 2))],
    # The ETF page of menu button 29: the hot ETFs' holdings, then its other three pages and the composition
    # changes of the captain's choice.
    ("etf", ("MainFrameUI", "MenuButton29"), "EtfPageframeUI", False),
    *[(f"etf-{name}", ("EtfPageframeUI", f"FuncButton{page}"), "EtfPageframeUI", False)
      for name, page in (("fund-holders", 1), ("strategy", 2), ("captain", 3))],
    ("etf-changes", ("EtfPageframeUI", "ElementButton1"), "EtfPageframeUI", False),
    # The institutional rankings from the overview's link, then their other three modes.
    ("rankings", [("MainFrameUI", "MenuButton1"), ("MarketPageframeUI", "PageButton0"), ("MarketUI", "TrackButton")],
     "TopLegalUI", False),
    *[(f"rankings-{name}", ("TopLegalUI", f"FuncButton{mode}"), "TopLegalUI", False)
      for name, mode in (("net", 1), ("net-trend", 2), ("main-force", 3))],
    # The comparison of the member's stocks, from the top bar.
    ("compare", ("MainFrameUI", "CompareButton"), "CompareUI", False),
    # Five more stocks typed into its search, each taken with Return, then compared: ten stocks side by side.
    ("compare-ten", [step for stock in ("2881", "2882", "1301", "2412", "2308")
                     for step in (("CompareUI", "StockEdit"), ("type", stock), ("key", "Return"), ("wait", 1))]
     + [("CompareUI", "ConfirmButton"), ("wait", 2)], "CompareUI", False),
    # The Quenda screening lists of menu button 25; the star lists of 27 with their note in the warning page;
    # the member's screening tactics of 26.
    ("quenda", ("MainFrameUI", "MenuButton25"), "PowerQuendaPageframeUI", False),
    ("quenda-report", ("PowerQuendaPageframeUI", "PageButton15"), "AnalyseQuendaReportUI", False),
    ("quenda-stars", ("MainFrameUI", "MenuButton27"), "PowerQuendaFivePageframeUI", False),
    ("quenda-stars-note", ("PowerQuendaFivePageframeUI", "InfoButton"), "WarningUI", True),
    ("quenda-stars-note-closed", ("WarningUI", "CancelButton"), "PowerQuendaFivePageframeUI", False),
    ("quenda-tactics", ("MainFrameUI", "MenuButton26"), "PowerQuendaFilterPageframeUI", False),
    # The screening tactics' editor from the Quenda filter page, its first category opened, then cancelled.
    ("filter-editor", [("MainFrameUI", "MenuButton26"), ("PowerQuendaFilterPageframeUI", "EditButton")],
     "FilterEditUI", True),
    ("filter-editor-group", ("FilterEditUI", "ItemListPanel", (0.5, 0.03)), "FilterEditUI", True),
    ("filter-editor-closed", ("FilterEditUI", "CancelButton"), "PowerQuendaFilterPageframeUI", False),
    ("settings", ("MainFrameUI", "MenuButton31"), "SettingPageframeUI", False),
    ("settings-password", ("SettingPageframeUI", "FuncButton0"), "ChangePasswordUI", False),
    ("settings-feedback", ("SettingPageframeUI", "FuncButton3"), "SettingMailUI", False),
    ("settings-updates", ("SettingPageframeUI", "FuncButton4"), "UpdateLogUI", False),
]
# The member then switches products in the main frame's product list (item i is role i): it signs in again under
# that role and tours the pages its menu offers. Each entry: the role and its stops, as in TOUR.
ROLE_TOURS = [
    (0, [
        ("role0-watch-list", ("MainFrameUI", "MenuButton0"), "ViewPageframeUI", False),
        # The valuation bands of the roles whose stock page has them.
        ("role0-fluid", ("ViewPageframeUI", "PageButton8"), "AnalyseFluidUI", False),
        # The stock's volume per price level with the nine-day sum added.
        ("role0-price", [("ViewPageframeUI", "PageButton12"), ("AnalysePriceUI", "DateTimeButton3")], "AnalysePriceUI",
         False),
        # The director holdings beside the company's basic data.
        ("role0-supervisor", ("ViewPageframeUI", "PageButton9"), "AnalyseSupervisorUI", False),
        ("role0-market", ("MainFrameUI", "MenuButton1"), "MarketPageframeUI", False),
        # Role 0's fifth market page is the reduced market screen (role 6's is the market chart).
        # The reduced market screen opens on the listed index's induction chart; the lowest third picks the
        # futures' chart.
        ("role0-market-reduced", ("MarketPageframeUI", "PageButton4"), "MarketInductionUI", False),
        ("role0-market-reduced-futures", ("MarketRiruvUI", "BgBasePanel", (0.5, 0.85)), "MarketTxfInductionUI", False),
        ("pool", ("MainFrameUI", "MenuButton5"), "PoolPageframeUI", False),
        ("pool-second-set", ("PoolPageframeUI", "FuncButton1"), "PoolPageframeUI", False),
        ("power", ("MainFrameUI", "MenuButton6"), "PowerPageframeUI", False),
        ("power-five-days", ("PowerPageframeUI", "HistoryButton"), "PowerPageframeUI", False),
        # The page's stocks all added to a watch group at once, in the batch import.
        ("power-batch-import", ("PowerPageframeUI", "AddButton"), "AddStockBatchUI", True),
        ("power-batch-closed", ("AddStockBatchUI", "CancelButton"), "PowerPageframeUI", False),
    ]),
    (1, [
        ("role1-watch-list", ("MainFrameUI", "MenuButton0"), "ViewPageframeUI", False),
        # A role-1 row's warning mark opens the warning page with the stock's warning lines.
        ("role1-warnings", [("rows",), ("ViewStockUI", "StockListPanel", (0.637, 0.03))], "WarningUI", True),
        ("role1-warnings-closed", ("WarningUI", "CancelButton"), "ViewPageframeUI", False),
        # A Drexo member's stock page has the induction panel: daily mode with its trigger list, minute mode
        # with the multi-period panels, the full-screen chart, then back as it was.
        ("induction", [("key", "Down"), ("ViewPageframeUI", "PageButton14")], "AnalyseDrexoInductionUI", False),
        ("induction-minute", ("AnalyseDrexoInductionUI", "FilterButton1"), "AnalyseDrexoInductionUI", False),
        ("induction-full", [("AnalyseDrexoInductionUI", "FilterButton0"), ("AnalyseDrexoInductionUI", "FullButton")],
         "AnalyseDrexoInductionUI", False),
        ("induction-normal", ("AnalyseDrexoInductionUI", "FullButton"), "AnalyseDrexoInductionUI", False),
        # The Kama page of the same stock: score bar, donut, intraday and enlarged charts, depth and ticks.
        ("drexo-kama", ("ViewPageframeUI", "PageButton15"), "AnalyseDrexoKamaUI", False),
        # The Drexo real-time chart of the same stock: its volume-ratio pane and the large-order summary.
        ("drexo-realtime", ("ViewPageframeUI", "PageButton13"), "AnalyseDrexoRealtimeChartUI", False),
        ("drexo-realtime-ratio", [("AnalyseDrexoRealtimeChartUI", "FuncButton2"),
                                  ("AnalyseDrexoRealtimeChartUI", "MenuButton1")], "AnalyseDrexoRealtimeChartUI", False),
        ("drexo", ("MainFrameUI", "MenuButton7"), "PowerDrexoPageframeUI", False),
        ("drexo-second-set", ("PowerDrexoPageframeUI", "FuncButton1"), "PowerDrexoPageframeUI", False),
        ("drexo-notices", [("PowerDrexoPageframeUI", "SelectGroupButton"),
                           ("PowerDrexoPageframeUI", "GroupListBox", (0.5, 2.5 / 4))], "PowerDrexoPageframeUI", False),
        ("scout", ("MainFrameUI", "MenuButton11"), "ScoutPageframeUI", False),
        ("scout-pools", ("ScoutPageframeUI", "HistoryButton"), "ScoutPageframeUI", False),
        ("volume", ("MainFrameUI", "MenuButton12"), "VolumePageframeUI", False),
        # The treasure lists of menu button 8, then the combined view of all three.
        ("treasure", ("MainFrameUI", "MenuButton8"), "TreasurePageframeUI", False),
        ("treasure-all", ("TreasurePageframeUI", "HistoryButton"), "TreasurePageframeUI", False),
        # The robot picks of menu button 9: the long side's strategies, then the short side's.
        ("robot", ("MainFrameUI", "MenuButton9"), "AIPageframeUI", False),
        ("robot-short", ("AIPageframeUI", "FuncButton1"), "AIPageframeUI", False),
        # The member's combined tactics of menu button 10, then a new one in the editor over the condition grid.
        ("combined", ("MainFrameUI", "MenuButton10"), "ConbinePageframeUI", False),
        ("combined-editor", [("ConbinePageframeUI", "EditButton"), ("ConbinePageframeUI", "NewButton")],
         "ConbinePageframeUI", False),
    ]),
    (3, [
        # Role 3's stock page has the second intraday chart layout.
        ("role3-chart", [("MainFrameUI", "MenuButton0"), ("ViewPageframeUI", "PageButton19")], "AnalyseChartUI", False),
        # The convertible-bond table of menu page 15; the broker strategies of 19.
        ("convertible-table", [("MainFrameUI", "MenuButton15"), ("wait", 3)], "ConvertibleBondUI", False),
        # Its stock-list view: the bonds' stocks beside the bond panel.
        ("convertible-list", [("ConvertibleBondUI", "TypeButton1"), ("wait", 2)], "ConvertibleBondUI", False),
        # The bonds of each issue stage, menu pages 16 to 18: before listing (its inquiry strategy with the
        # widest header, then its stock-list view), after listing and in conversion.
        ("convertible-before", [("MainFrameUI", "MenuButton16"), ("wait", 3)], "ConvertibleBondBeforeUI", False),
        ("convertible-before-inquiry", [("ConvertibleBondBeforeUI", "FuncButton2"), ("wait", 3)],
         "ConvertibleBondBeforeUI", False),
        ("convertible-before-list", [("ConvertibleBondBeforeUI", "TypeButton1"), ("wait", 2)],
         "ConvertibleBondBeforeUI", False),
        ("convertible-after", [("MainFrameUI", "MenuButton17"), ("wait", 3)], "ConvertibleBondAfterUI", False),
        ("convertible-conversion", [("MainFrameUI", "MenuButton18"), ("wait", 3)], "ConvertibleBondASUI", False),
        ("powercb", ("MainFrameUI", "MenuButton19"), "PowerCBPageframeUI", False),
        ("powercb-d106", ("PowerCBPageframeUI", "FuncButton3"), "PowerCBPageframeUI", False),
    ]),
    (4, [
        # Role 4's stock page has the plain K-line panel and its full-width form.
        ("role4-watch-list", ("MainFrameUI", "MenuButton0"), "ViewPageframeUI", False),
        ("role4-kline", ("ViewPageframeUI", "PageButton20"), "AnalyseKUI", False),
        ("role4-kline-full", ("ViewPageframeUI", "PageButton25"), "AnalyseFullKUI", False),
        # The sector engine's pools of menu button 20, then its second set.
        ("ostrel", ("MainFrameUI", "MenuButton20"), "PowerOstrelPageframeUI", False),
        ("ostrel-second-set", ("PowerOstrelPageframeUI", "FuncButton1"), "PowerOstrelPageframeUI", False),
        # The information centre of menu page 21.
        ("information", [("MainFrameUI", "MenuButton21"), ("wait", 2)], "InformationUI", False),
    ]),
    (5, [
        # The Hollin bond table of menu button 22; its strategies of 23, then today's signals.
        ("brannic-bonds", [("MainFrameUI", "MenuButton22"), ("wait", 3)], "ConvertibleBondBrannicUI", False),
        ("brannic-strategies", [("MainFrameUI", "MenuButton23"), ("wait", 3)], "ConvertibleBondBrannicStgUI", False),
        ("brannic-strategies-today", [("ConvertibleBondBrannicStgUI", "FuncButton2"), ("wait", 3)],
         "ConvertibleBondBrannicStgUI", False),
        # The Brannic futures page of menu button 24, then its first list in list mode.
        ("brannic", [("MainFrameUI", "MenuButton24"), ("wait", 4)], "BrannicFuturesUI", False),
        ("brannic-list", ("BrannicFuturesUI", "TypeButton0"), "BrannicFuturesUI", False),
    ]),
    (2, [
        ("tarvik", ("MainFrameUI", "MenuButton13"), "PowerTarvikPageframeUI", False),
        ("tarvik-bull-bear", ("PowerTarvikPageframeUI", "FuncButton1"), "PowerTarvikPageframeUI", False),
        ("tarvik-joker", ("PowerTarvikPageframeUI", "FuncButton2"), "PowerTarvikPageframeUI", False),
        ("tarvik-pool", ("MainFrameUI", "MenuButton14"), "PoolTarvikPageframeUI", False),
        # A Tarvik member's stock page has the Tarvik intraday chart.
        ("role2-watch-list", ("MainFrameUI", "MenuButton0"), "ViewPageframeUI", False),
        ("tarvik-chart", ("ViewPageframeUI", "PageButton16"), "AnalyseTarvikRealtimeChartUI", False),
        # Its signal list, then full screen, then back as it was.
        ("tarvik-chart-signals", ("AnalyseTarvikRealtimeChartUI", "MenuButton1"), "AnalyseTarvikRealtimeChartUI",
         False),
        ("tarvik-chart-full", ("AnalyseTarvikRealtimeChartUI", "FullButton"), "AnalyseTarvikRealtimeChartUI", False),
        ("tarvik-chart-normal", [("AnalyseTarvikRealtimeChartUI", "FullButton"),
                                 ("AnalyseTarvikRealtimeChartUI", "MenuButton0")], "AnalyseTarvikRealtimeChartUI",
         False),
        ("tarvik-waveband", ("ViewPageframeUI", "PageButton18"), "AnalyseTarvikWavebandUI", False),
        # Its trailing-stop rate dialog, closed again.
        ("trailing-stop", ("AnalyseTarvikWavebandUI", "SetupButton"), "TrailingStopUI", True),
        ("trailing-stop-closed", ("TrailingStopUI", "CancelButton"), "AnalyseTarvikWavebandUI", False),
        # The Tarvik induction panel: its daily chart with the four panes and all signals, then the long tab.
        ("tarvik-induction", ("ViewPageframeUI", "PageButton17"), "AnalyseTarvikInductionUI", False),
        ("tarvik-induction-long", ("AnalyseTarvikInductionUI", "FilterButton1"), "AnalyseTarvikInductionUI", False),
    ]),
]
# Stops whose stock list must show rows (its no-data label hidden) before the capture: a strategy page that
# stays empty against the simulator's lists is a fault, not a page at rest.
WITH_ROWS = {"role0-watch-list", "pool", "pool-second-set", "power", "power-five-days", "role1-watch-list", "drexo",
             "drexo-second-set", "drexo-notices", "scout", "scout-pools", "volume", "tarvik", "tarvik-bull-bear",
             "tarvik-joker", "tarvik-pool", "treasure", "treasure-all", "robot", "robot-short", "ostrel", "ostrel-second-set", "risefall",
             "combined",
             "risefall-down2"}
# Stops whose rows may rightly be missing at some time of a weekday (UTC+8), with that time as minutes of the day:
# from the morning reset to the open (08:25 to 09:00, a minute either side for the resets) the day's rise/fall
# lists are cleared and asked again only from 09:00; the Drexo pool and robot lists gather the day's signals as
# the session goes, so in its first half hour a list can still be empty. Their rows are required at every other
# time.
EMPTY_AT_TIMES = {
    **{stop: (8 * 60 + 24, 9 * 60 + 2) for stop in ("risefall", "risefall-down2")},
    **{stop: (9 * 60, 9 * 60 + 30) for stop in ("drexo", "drexo-second-set", "drexo-notices", "robot", "robot-short")},
}
# The rise/fall stops' buckets, as the simulator counts them: a market that moved little has no stock in its
# -2 % bucket, as in the first minutes of a session, and its list rightly shows none.
RISE_FALL_BUCKETS = {"risefall": 11, "risefall-down2": 3}
# The data API's application the terminal signs in as.
DATA_APP = "appId=20190415000000731&appSecret=5f1a7c03e9b2d4f6a0c8e1b3d5f7092a"
# Stops that change what the member keeps (the comparison's stocks): run on a fresh profile only, not again in the
# tour after a live resize.
FRESH_PROFILE_ONLY = {"compare-ten"}
# Stops that look further into a page an earlier stop opened (its tabs, periods, sub-pages and modes): toured at
# FULL_SIZE only. Each run of them leaves the page where the next stop can press on from either way.
INSIDE_PAGES = {
    "intraday-limit", "intraday-net-funds", "intraday-full", "intraday-normal", "kline-trades", "kline-depth",
    "stock-induction-full", "stock-induction-normal",
    "chips-ten-days", "chips-branches", *[f"report-page{page}" for page in range(1, 8)], "browse-next",
    "block-day", "block-week", "block-month", "block-minute",
    *[f"detail-{name}" for name in ("kd", "macd", "rsi", "guide", "week", "5-minute", "1-minute")],
    "compare-ten", "pool-second-set", "power-five-days", "drexo-second-set", "drexo-notices", "scout-pools",
    "tarvik-bull-bear", "tarvik-joker", "rankings-net", "rankings-net-trend", "rankings-main-force",
    "etf-fund-holders", "etf-strategy", "etf-captain", "etf-changes", "risefall-down2", "treasure-all",
    "ostrel-second-set", "combined-editor", "kama-day-cursor", "kama-5-minute", "tarvik-chart-signals",
    "tarvik-chart-full", "tarvik-chart-normal", "tarvik-induction-long",
    *[f"market-taiex-k-{name}" for name in ("kd", "macd", "rsi", "dmi", "breakout", "volume")],
    "market-futures-k-macd", "powercb-d106", "convertible-list", "convertible-before-inquiry",
    "convertible-before-list", "brannic-strategies-today",
}
# Stops whose page shows its opened item in the platform's web view over one of its controls. The view is a
# native window over the terminal's, so the terminal's own capture (its frame buffer) holds the page's title
# and not the item's text: the tour also grabs the window from the X server, checks that the view's area there
# shows a page with something on it, and keeps that grab beside the capture as terminal-<size>-<stop>-screen.png.
WEB_VIEW_STOPS = {"daily-information": ("DailyInformationUI", "GridPanel")}
# How long a web page may take to draw its text after its screen showed.
WEB_PAGE_LIMIT = 15.0
SIGN_IN_ROLE = 6
ROLE_COUNT = 7

# The pop-ups the main frame offers, from the page the tour stands on: what to press, what must then show
# (a screen class, or a screen class and one of its controls), whether it is a dialog centred in the window,
# and how it closes (a key, or a control to press). The screenshot box is the photo editor the capture button
# opens. A pop-up whose button this member's frame does not show or does not let be pressed is passed over.
POPUPS = [
    ("screenshot-box", ("MainFrameUI", "CaptureButton"), ("EditPhotoUI", None), True, "Escape"),
    ("logout-box", ("MainFrameUI", "LogoutButton"), ("CMessageBoxUI", None), True, "Escape"),
    ("products", ("MainFrameUI", "PluginButton"), ("MainFrameUI", "PluginListBox"), False,
     ("MainFrameUI", "PluginButton")),
    ("search", ("MainFrameUI", "SearchButton"), ("SearchUI", None), True, "Escape"),
]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(condition, what, seconds=60.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


class Display:
    """An Xvfb display of its own; what the server said goes to a log that a failed start shows."""

    def __init__(self):
        self.log = tempfile.TemporaryFile()
        self.start()

    def start(self):
        read_end, write_end = os.pipe()
        # No reset when the last client leaves: a terminal started again connects just as the window search's
        # tools disconnect.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.xvfb.terminate()
        self.xvfb.wait()

    def restart(self):
        self.stop()
        self.start()

    def server_log(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")


# ---------------------------------------------------------------------------------------------------------
# What a capture shows


def rect_of(control):
    left, top, width, height = control["rect"]
    return left, top, left + width, top + height


def inside(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def screen_of(dump, class_name):
    for screen in dump["screens"]:
        if screen["class"] == class_name:
            return screen
    return None


def control_of(screen, name):
    for control in screen["controls"]:
        if control["name"] == name:
            return control
    return None


def backs(plate, plate_rect, host, host_rect):
    """Whether `plate` is a plate drawn behind a word of `host` and lies inside it."""
    return host in PLATES.get(plate, set()) and inside(plate_rect, host_rect)


def layout_faults(dump):
    """Controls outside the window or overlapping another of their screen."""
    faults = []
    window = (0, 0, dump["window"][0], dump["window"][1])
    for screen in dump["screens"]:
        underlays = UNDERLAYS.get(screen["class"], set())
        if underlays is None:
            continue
        underlays = underlays | BACKGROUNDS
        overlays = OVERLAYS.get(screen["class"], set())
        shown = []
        for control in screen["controls"]:
            r = rect_of(control)
            if r[2] <= r[0] or r[3] <= r[1] or control["name"] in underlays:
                continue
            if not inside(r, window):
                faults.append(f"{screen['class']}.{control['name']} at {r} outside the window {window[2:]}")
            if control["name"] not in overlays:
                shown.append((control["name"], r))
        for i, (name, r) in enumerate(shown):
            for other, s in shown[i + 1:]:
                if backs(name, r, other, s) or backs(other, s, name, r):
                    continue
                if overlap(r, s):
                    faults.append(f"{screen['class']}: {name} {r} overlaps {other} {s}")
    return faults


def bounds_of(screen):
    rects = [rect_of(c) for c in screen["controls"] if c["rect"][2] > 0 and c["rect"][3] > 0]
    return (min(r[0] for r in rects), min(r[1] for r in rects), max(r[2] for r in rects), max(r[3] for r in rects))


def centring_fault(dump, class_name):
    """A dialog's box (its BgPanel or BoardPanel, else all its controls) centred in the window."""
    screen = screen_of(dump, class_name)
    if not screen or not screen["controls"]:
        return f"{class_name} shows no controls"
    panel = control_of(screen, "BgPanel") or control_of(screen, "BoardPanel")
    box = rect_of(panel) if panel else bounds_of(screen)
    width, height = dump["window"]
    dx = (box[0] + box[2]) / 2 - width / 2
    dy = (box[1] + box[3]) / 2 - height / 2
    if abs(dx) > max(4, width * 0.01) or abs(dy) > max(4, height * 0.02):
        return f"{class_name} at {box} is not centred in the {width}x{height} window (off by {dx:+.0f},{dy:+.0f})"
    return None


def deviation(picture, area=None):
    """The standard deviation of the picture's colour values (0 to 1), in an area (left, top, right, bottom)."""
    with Image.open(picture) as image:
        pixels = image.convert("RGB")
    if area:
        pixels = pixels.crop(tuple(area))
    return float(numpy.asarray(pixels, dtype=numpy.float32).std() / 255.0)


def page_area(dump):
    """The main frame's page rectangle: between the top bar and the bottom bar."""
    frame = screen_of(dump, "MainFrameUI")
    if not frame:
        return None
    top_panel = control_of(frame, "TopPanel")
    bottom_panel = control_of(frame, "BottomPanel")
    top = rect_of(top_panel)[3] if top_panel else 0
    bottom = rect_of(bottom_panel)[1] if bottom_panel else dump["window"][1]
    return (0, max(0, top), dump["window"][0], min(dump["window"][1], bottom))


# ---------------------------------------------------------------------------------------------------------
# The terminal under test


class Terminal:
    def __init__(self, program, env, display, home):
        self.env = env
        self.home = home
        self.documents = os.path.join(home, "MarketTerminal")
        self.capture_path = os.path.join(self.documents, "screencapture.png")
        self.dump_path = env["MT_CONTROL_DUMP"]
        self.log_path = os.path.join(home, "terminal.log")
        self.search_error = ""
        # A terminal whose window did not show is started once more: under a full two-core run two of eight starts
        # ran without a window on their display while the others showed theirs.
        for attempt in range(2):
            with open(self.log_path, "w") as log:
                self.process = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)
            try:
                # A sanitized build starting beside a full parallel test run can take a while to map its window.
                self.window = wait_for(self.find_window, "the window", 180)[0].decode()
                break
            except SystemExit:
                self.report_no_window()
                if self.alive():
                    self.process.kill()
                self.process.wait()
                if attempt == 1:
                    raise
                # Once, on a loaded machine, a terminal could not open its display while xwininfo could: the
                # next start gets a new server.
                if "cannot start SDL" in self.read_log():
                    print("the X server's output:\n" + display.server_log(), file=sys.stderr)
                    display.restart()
                    self.env["DISPLAY"] = display.name
                print("starting the terminal again", file=sys.stderr)
        self.failures = []
        self.role = SIGN_IN_ROLE
        self.loading_wait = 0.0  # how long the last settle waited for loading notices to go

    def report_no_window(self):
        try:
            tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, check=False, capture_output=True)
            windows = tree.stdout.decode(errors="replace") + tree.stderr.decode(errors="replace")
        except OSError as error:
            windows = str(error)
        print("terminal's output:\n" + self.read_log() + "\nlast window search's errors: " + self.search_error
              + "\nthe display's windows:\n" + windows, file=sys.stderr)

    def find_window(self):
        if not self.alive():
            fail("the terminal exited before its window showed")
        # By its title, else by the process that owns it: a search that meets a window closing under it fails.
        for how in (("--name", "Market Terminal"), ("--pid", self.process.pid)):
            found = self.xdo("search", *how)
            if found.stdout.split():
                return found.stdout.split()
            self.search_error = found.stderr.decode(errors="replace").strip()
        return None

    def read_log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def xdo(self, *args):
        return subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env, check=False, capture_output=True)

    def alive(self):
        return self.process.poll() is None

    def geometry(self):
        return self.placement()[2:]

    def placement(self):
        """The window's left, top, width and height on the screen."""
        text = self.xdo("getwindowgeometry", "--shell", self.window).stdout.decode()
        values = dict(line.split("=") for line in text.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def sign_in(self):
        wait_for(lambda: "login screen shown" in self.read_log() or not self.alive(), "the login screen")
        if not self.alive():
            fail("the terminal exited early:\n" + self.read_log())
        # Web views and audio are loaded on their first use, which the login screen is not.
        with open(f"/proc/{self.process.pid}/maps") as f:
            maps = f.read()
        loaded = [name for name in HEAVY_LIBRARIES if name in maps]
        if loaded:
            fail("loaded before their first use: " + ", ".join(loaded))
        self.xdo("windowfocus", "--sync", self.window)
        self.xdo("type", "--delay", "30", ACCOUNT)
        self.xdo("key", "Tab")
        self.xdo("type", "--delay", "30", PASSWORD)
        self.xdo("key", "Return")
        wait_for(lambda: "signed in: login state 3" in self.read_log(), "login state 3")
        wait_for(lambda: "main frame shown" in self.read_log(), "the main frame")

    def switch_product(self, role):
        """Chooses the role in the main frame's product list; the member signs in again under it and the main
        frame comes back with the role's watch-list page. Returns the capture of that page."""
        shown = self.read_log().count("main frame shown")
        dump = self.settle(shows("MainFrameUI", "PluginButton"), "the product button")
        self.click(dump, "MainFrameUI", "PluginButton")
        dump = self.settle(shows("MainFrameUI", "PluginListBox"), f"the product list for role {role}")
        self.click(dump, "MainFrameUI", "PluginListBox", (0.5, (role + 0.5) / ROLE_COUNT))
        wait_for(lambda: self.read_log().count("main frame shown") > shown or not self.alive(),
                 f"the main frame under role {role}")
        if not self.alive():
            fail(f"the terminal exited switching to role {role}:\n" + self.read_log())
        dump = self.settle(shows("ViewPageframeUI"), f"the watch-list page under role {role}")
        # The frame's type label names the role it signed in under: a click on a neighbouring product is told
        # apart from a page that failed to come up.
        label = control_of(screen_of(dump, "MainFrameUI"), "TypeLabel")
        if label is None or label["caption"] != str(role):
            fail(f"the product list signed in under role {label['caption'] if label else '?'} for role {role}")
        self.role = role
        return dump

    def capture(self):
        """Presses F12 and returns the control dump once the capture and the dump are written."""
        for path in (self.capture_path, self.dump_path):
            if os.path.exists(path):
                os.remove(path)
        self.xdo("key", "--window", self.window, "F12")
        wait_for(lambda: os.path.exists(self.capture_path) and os.path.exists(self.dump_path), "the capture")
        with open(self.dump_path) as f:
            return json.load(f)

    def look(self):
        """Asks for the control dump alone (the terminal's ControlDumpSignal: no capture, no frame drawn for it) and
        returns it."""
        if os.path.exists(self.dump_path):
            os.remove(self.dump_path)
        self.process.send_signal(signal.SIGRTMIN + 4)
        wait_for(lambda: os.path.exists(self.dump_path), "the control dump")
        with open(self.dump_path) as f:
            return json.load(f)

    def look_for(self, step, seconds=20.0):
        """Waits until the control a step presses is shown, if it presses one (a press then says when it does
        not show)."""
        if step[0] in ("key", "type", "rows", "wait"):
            return
        target = step[1][:2] if step[0] in ("double", "drag") else step[:2]
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            screen = screen_of(self.look(), target[0])
            if screen and control_of(screen, target[1]):
                return
            time.sleep(0.25)

    def shows_within(self, condition, seconds):
        deadline = time.monotonic() + seconds
        while not condition(self.look()):
            if time.monotonic() > deadline:
                return False
            time.sleep(0.25)
        return True

    def settle(self, condition, what, seconds=20.0, picture=False):
        """Looks until the dump satisfies the condition (captures, when the condition reads the capture too),
        then captures once the animations ended."""
        deadline = time.monotonic() + seconds
        while True:
            dump = self.capture() if picture else self.look()
            if condition(dump):
                break
            if time.monotonic() > deadline:
                fail(f"{what}: the screen did not show; the capture shows "
                     + ", ".join(s["class"] for s in dump["screens"]))
            time.sleep(0.25)
        # A look comes at the next frame, a capture only after a whole frame is drawn: the wait before the capture
        # leaves the screen the time a capturing look used to, for its animations and the data it asked for.
        time.sleep(1.0)
        # Then the data of its panels: the capture waits until no loading notice shows and no kept set of the
        # data centre awaits its first answer, on two looks in a row (a list's answer selects a stock whose
        # panels ask on the frames after), up to the limit (check fails a stop whose capture still shows a
        # loading notice).
        started = time.monotonic()
        quiet = 0
        while quiet < 2 and time.monotonic() < started + LOADING_LIMIT:
            dump = self.look()
            quiet = 0 if loading_notices(dump) or dump.get("unsettled", 0) else quiet + 1
            if quiet < 2:
                time.sleep(0.25)
        # A panel may still start loading between the last look and the capture: capture again while time is
        # left.
        dump = self.capture()
        while loading_notices(dump) and time.monotonic() < started + LOADING_LIMIT:
            time.sleep(0.25)
            dump = self.capture()
        self.loading_wait = time.monotonic() - started
        return dump

    def click(self, dump, class_name, control_name, at=(0.5, 0.5), clicks=1):
        """Clicks a control of a shown screen, at its centre or at fractions of its width and height."""
        screen = screen_of(dump, class_name)
        control = control_of(screen, control_name) if screen else None
        if not control:
            fail(f"{class_name}.{control_name} is not shown")
        left, top, right, bottom = rect_of(control)
        self.xdo("mousemove", "--window", self.window, int(left + (right - left) * at[0]),
                 int(top + (bottom - top) * at[1]))
        self.xdo("click", "--window", self.window, "--repeat", clicks, "--delay", 20, 1)

    def drag(self, dump, class_name, control_name, start, end):
        """Drags across a control with the left button held, from one point to another (fractions of its size)."""
        screen = screen_of(dump, class_name)
        control = control_of(screen, control_name) if screen else None
        if not control:
            fail(f"{class_name}.{control_name} is not shown")
        left, top, right, bottom = rect_of(control)
        point = lambda at: (int(left + (right - left) * at[0]), int(top + (bottom - top) * at[1]))
        self.xdo("mousemove", "--window", self.window, *point(start))
        self.xdo("mousedown", "--window", self.window, 1)
        for step in range(1, 6):
            at = [start[i] + (end[i] - start[i]) * step / 5 for i in range(2)]
            time.sleep(0.05)
            self.xdo("mousemove", "--window", self.window, *point(at))
        self.xdo("mouseup", "--window", self.window, 1)

    def press(self, dump, what):
        """One stop's action: ("key", key name) types a key, ("type", text) types a text, ("rows",) waits until the
        stock list shows its rows, ("wait", seconds) lets live data arrive, ("double", (screen class, control[,
        at])) double-clicks, ("drag", (screen class, control, from, to)) drags across it, (screen class,
        control[, at]) clicks, and a list of such actions runs them in turn,
        each on what the window shows after the one before."""
        if isinstance(what, list):
            for index, step in enumerate(what):
                if index:
                    # The step before may still be opening its screen: its target shown, and a frame drawn
                    # after that.
                    time.sleep(0.3)
                    self.look_for(step)
                    dump = self.capture()
                self.press(dump, step)
        elif what[0] == "rows":
            self.settle(lambda shown: rows_shown(shown, self.capture_path), "the stock list's rows", picture=True)
        elif what[0] == "wait":
            time.sleep(what[1])
        elif what[0] == "key":
            self.xdo("key", "--window", self.window, what[1])
        elif what[0] == "type":
            self.xdo("type", "--window", self.window, "--delay", 60, what[1])
        elif what[0] == "double":
            self.click(dump, *what[1], clicks=2)
        elif what[0] == "drag":
            self.drag(dump, *what[1])
        else:
            self.click(dump, *what)

    def check(self, dump, stop, dialog_class, size_name):
        """Checks one capture as a person would and keeps it."""
        width, height = self.geometry()
        if dump["window"] != [width, height]:
            self.failures.append(f"{stop}: the screens think the window is {dump['window']}, it is {width}x{height}")
        with Image.open(self.capture_path) as image:
            captured = image.size
        if list(captured) != [width, height]:
            self.failures.append(f"{stop}: capture {captured[0]}x{captured[1]}, window {width}x{height}")
        self.failures += [f"{size_name} {stop}: {fault}" for fault in layout_faults(dump)]
        loading = loading_notices(dump)
        if loading:
            self.failures.append(f"{size_name} {stop}: still loading {LOADING_LIMIT:.0f} s after the screen showed: "
                                 + ", ".join(loading))
        area = page_area(dump)
        if area and deviation(self.capture_path, area) < 0.02:
            self.failures.append(f"{size_name} {stop}: the page area {area} is blank")
        if dialog_class:
            fault = centring_fault(dump, dialog_class)
            if fault:
                self.failures.append(f"{size_name} {stop}: {fault}")
        shutil.copy(self.capture_path, os.path.join(os.getcwd(), f"terminal-{size_name}-{stop}.png"))
        if stop in WEB_VIEW_STOPS:
            self.check_web_view(dump, stop, size_name)

    def check_web_view(self, dump, stop, size_name):
        """Grabs the window as the X server shows it, until the web view's area is not blank, and keeps it."""
        screen_class, name = WEB_VIEW_STOPS[stop]
        screen = screen_of(dump, screen_class)
        area = control_of(screen, name) if screen else None
        if not area:
            self.failures.append(f"{size_name} {stop}: no {screen_class} {name} to show a web page on")
            return
        path = os.path.join(os.getcwd(), f"terminal-{size_name}-{stop}-screen.png")
        deadline = time.monotonic() + WEB_PAGE_LIMIT
        while True:
            left, top, width, height = self.placement()
            ImageGrab.grab(xdisplay=self.env["DISPLAY"]).crop((left, top, left + width, top + height)).save(path)
            if deviation(path, rect_of(area)) >= 0.02:
                return
            if time.monotonic() > deadline:
                self.failures.append(f"{size_name} {stop}: the web view on {name} {area['rect']} is blank "
                                     f"{WEB_PAGE_LIMIT:.0f} s after the screen showed")
                return
            time.sleep(0.5)

    def resize(self, width, height):
        self.xdo("windowsize", "--sync", self.window, width, height)
        wait_for(lambda: self.geometry() == (width, height), f"the window at {width}x{height}", 10)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            code = self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the terminal did not exit")
        if code != 0:
            fail(f"exit status {code}:\n" + self.read_log())


def shows(class_name, control_name=None):
    def condition(dump):
        screen = screen_of(dump, class_name)
        return screen is not None and (control_name is None or control_of(screen, control_name) is not None)
    return condition


def may_show_no_rows(stop, env):
    """Whether the stop's list may rightly be empty now (EMPTY_AT_TIMES), or holds a rise/fall bucket the
    simulator's market leaves empty (RISE_FALL_BUCKETS)."""
    if stop in RISE_FALL_BUCKETS and simulator_data(env, "api/realtime/upDownCount")["counts"][
            RISE_FALL_BUCKETS[stop]] == "0":
        return True
    if stop not in EMPTY_AT_TIMES:
        return False
    now = time.gmtime(time.time() + 8 * 3600)
    minute = now.tm_hour * 60 + now.tm_min
    first, last = EMPTY_AT_TIMES[stop]
    return now.tm_wday < 5 and first <= minute <= last


def simulator_data(env, path):
    """A reply of the simulator's data API in the terminal's scope, signed in as the terminal signs in."""
    base = env["MT_SERVICE_REWRITE"].split("=", 1)[1] + "nyrel2-api/"
    context = ssl.create_default_context(cafile=env["SSL_CERT_FILE"])
    auth = urllib.request.Request(base + "auth", data=DATA_APP.encode(), method="POST",
                                  headers={"Content-Type": "application/x-www-form-urlencoded"})
    token = json.loads(urllib.request.urlopen(auth, timeout=10, context=context).read())["token"]
    request = urllib.request.Request(base + path, headers={"Authorization": "Bearer " + token})
    return json.loads(urllib.request.urlopen(request, timeout=10, context=context).read())


def loading_notices(dump):
    """The loading notices the frame the dump follows drew, each as screen class and control name (a label no
    shown screen lists, by its place)."""
    return sorted({f"{n['screen']}.{n['control']}" if n["control"] else f"a label at {n['rect'][:2]}"
                   for n in dump.get("notices", [])})


def rows_shown(dump, picture):
    """Whether the stock list shows rows: no no-data label, and its row area in the capture is not blank."""
    lists = [screen for screen in dump["screens"] if screen["class"] == "ViewStockUI"]
    if not lists or any(control_of(screen, "NoDataLabel") is not None for screen in lists):
        return False
    area = control_of(lists[0], "StockListPanel")
    return area is not None and deviation(picture, rect_of(area)) >= 0.005


def untoured_menu_pages(dump):
    """Enabled menu buttons of the frame that no stop of any role's tour presses."""
    frame = screen_of(dump, "MainFrameUI")
    stops = TOUR + [stop for _, role_stops in ROLE_TOURS for stop in role_stops]
    # A stop presses one control, or a list of steps (presses and waits) in turn.
    steps = [step for _, what, _, _ in stops for step in (what if isinstance(what, list) else [what])]
    toured = {step[1] for step in steps if isinstance(step, tuple) and step[0] == "MainFrameUI"}
    return [c["caption"] for c in (frame["controls"] if frame else [])
            if c["name"].startswith("MenuButton") and c["enabled"] and c["pickable"] and c["name"] not in toured]


def visit(terminal, dump, stops, size_name, every_stop):
    """Presses each stop in turn (every_stop: INSIDE_PAGES too) and checks what shows; returns the last
    capture."""
    untoured = untoured_menu_pages(dump)
    if untoured:
        terminal.failures.append(f"{size_name} role {terminal.role}: enabled menu pages no tour opens: "
                                 + ", ".join(untoured))
    for stop, what, expected, dialog in stops:
        if stop in FRESH_PROFILE_ONLY and size_name.endswith("-resized"):
            continue
        if stop in INSIDE_PAGES and not every_stop:
            continue
        started = time.monotonic()
        terminal.press(dump, what)
        condition = shows(expected)
        if what[0] == "double" and not terminal.shows_within(condition, 5.0):
            # The terminal takes two clicks for a double click when a frame drawn between them outlasts the
            # double-click time, as beside a whole two-core test run: the member clicks twice again.
            terminal.press(dump, what)
        picture = stop in WITH_ROWS and not may_show_no_rows(stop, terminal.env)
        if picture:
            condition = (lambda shown: lambda d: shown(d) and rows_shown(d, terminal.capture_path))(condition)
        dump = terminal.settle(condition, stop, picture=picture)
        terminal.check(dump, stop, expected if dialog else None, size_name)
        # Each stop's time and what of it its panels took to load, so a run that grows longer shows where.
        print(f"{size_name} {stop}: {time.monotonic() - started:.1f} s, {terminal.loading_wait:.1f} s loading",
              flush=True)
    return dump


def tour(terminal, size_name, every_stop):
    """The sign-in role's stops at the window's present size (all of them at FULL_SIZE), then the pop-ups."""
    dump = terminal.settle(shows("MainFrameUI"), "the main frame")
    terminal.check(dump, "home" if screen_of(dump, "MainUI") else "current-page", None, size_name)
    dump = visit(terminal, dump, TOUR, size_name, every_stop)
    popups(terminal, dump, size_name)


def role_tours(terminal, size_name, every_stop):
    """Each other role's stops after a product switch."""
    for role, stops in ROLE_TOURS:
        dump = terminal.switch_product(role)
        visit(terminal, dump, stops, size_name, every_stop)


def popups(terminal, dump, size_name):
    """The main frame's pop-ups, opened and closed from the page the tour stands on."""
    for stop, (screen, control), (expected, part), dialog, close in POPUPS:
        button = control_of(screen_of(dump, screen), control) if screen_of(dump, screen) else None
        if not button or not button["enabled"] or not button["pickable"]:
            continue
        terminal.click(dump, screen, control)
        dump = terminal.settle(shows(expected, part), stop)
        terminal.check(dump, stop, expected if dialog else None, size_name)
        if isinstance(close, str):
            terminal.xdo("key", "--window", terminal.window, close)
        else:
            terminal.click(dump, *close)
        dump = terminal.settle(lambda d: not shows(expected, part)(d), stop + " closing")


def measure_idle_and_tour(terminal, dump, width, height, size_name, every_stop):
    """The idle watch-list page's processor share, then the sign-in role's tour."""
    # While the market is open the intraday chart pulses its last price, by design: the page at rest is
    # measured with the K-line panel, which draws nothing new until data change; the intraday chart comes
    # back before the tour.
    terminal.press(dump, ("ViewPageframeUI", "PageButton1"))
    terminal.settle(shows("AnalyseKlineUI"), "the watch-list page's K-line panel")
    terminal.xdo("mousemove", "--window", terminal.window, width - 1, height - 1)
    time.sleep(2)
    # The rest of a parallel test run shares the machine and inflates single readings; a page that really
    # costs more stays above the limit in every one, so the lowest of up to three readings is the page's cost.
    share = terminal_cpu.cpu_share(terminal.process.pid, 10)
    for _ in range(2):
        if share <= IDLE_CPU_LIMIT:
            break
        print(f"{size_name}: {share * 100:.1f} % of a core in one reading, measuring again")
        share = min(share, terminal_cpu.cpu_share(terminal.process.pid, 10))
    print(f"{size_name}: the idle watch-list page takes {share * 100:.1f} % of a core")
    if share > IDLE_CPU_LIMIT:
        terminal.failures.append(f"{size_name}: the idle watch-list page takes {share * 100:.1f} % of a core")
    terminal.press(terminal.capture(), ("ViewPageframeUI", "PageButton0"))
    terminal.settle(shows("AnalyseRealtimeChartUI"), "the watch-list page's intraday chart")
    tour(terminal, size_name, every_stop)


# A size's run is split into parts that run side by side, each with its own terminal, so that the tour's wall
# time is that of its longest part: the sign-in role's pages at the size (with the idle measurement and the
# pop-ups), the other roles' pages at the size, and the sign-in role's pages after a live resize (with the other
# roles' pages too when the size resized to has no run of its own).
PARTS = ("pages", "roles", "resized")


def parts_of(index):
    return [part for part in PARTS if part != "resized" or SIZES[index][2]]


def run_size(program, base_env, display, width, height, resize_to, part):
    # The shell may trim the window to its width range (1920 x 1010 shows as 1919 x 1010): the size asked for
    # tells which run tours every stop.
    every_stop = (width, height) == FULL_SIZE
    home = tempfile.mkdtemp(prefix="terminal-e2e-")
    documents = os.path.join(home, "MarketTerminal")
    os.makedirs(documents)
    # The saved size of make run's window; the shell keeps the width between 1.6 and 1.9 heights.
    with open(os.path.join(documents, "preference.xml"), "w") as f:
        f.write(f"<data><width>{width}</width><height>{height}</height></data>\n")
    # SDL falls back to a display of its own, with no window, when it cannot reach the X server: on x11 alone
    # such a start fails at once instead.
    env = dict(base_env, XDG_DOCUMENTS_DIR=home, HOME=home, MT_CONTROL_DUMP=os.path.join(home, "controls.json"),
               SDL_VIDEODRIVER="x11")
    terminal = Terminal(program, env, display, home)
    try:
        terminal.sign_in()
        width, height = terminal.geometry()
        size_name = f"{width}x{height}"
        # The home panel loads the member's data and then starts the product's services, which open the
        # watch-list page; that page at rest costs next to nothing: frames are drawn only when something changed.
        # The member's data and the product's services come first, which a loaded machine stretches.
        dump = terminal.settle(shows("ViewPageframeUI"), "the watch-list page after the home panel", 60.0)
        if part == "roles":
            role_tours(terminal, size_name, every_stop)
        elif part == "resized":
            terminal.resize(*resize_to)
            # A size that has its own run is toured after the resize for the sign-in role only.
            resized_name = f"{resize_to[0]}x{resize_to[1]}-resized"
            tour(terminal, resized_name, False)
            if not any((w, h) == tuple(resize_to) for w, h, _ in SIZES):
                role_tours(terminal, resized_name, False)
        else:
            measure_idle_and_tour(terminal, dump, width, height, size_name, every_stop)
        final = terminal.geometry()
        terminal.stop()
        for name in ("user_profile.xml", "preference.xml"):
            if not os.path.exists(os.path.join(documents, name)):
                fail(name + " was not saved")
        with open(os.path.join(documents, "preference.xml")) as f:
            preference = f.read()
        if f"<width>{final[0]}</width>" not in preference:
            fail("preference.xml holds another size: " + preference)
        with open(os.path.join(documents, "user_profile.xml")) as f:
            if PASSWORD in f.read():
                fail("the password reached the profile without being asked to")
        return terminal.failures
    except SystemExit:
        # What the terminal said last tells why a stop failed (a crash, a refused request).
        print("terminal's last output:\n" + "\n".join(terminal.read_log().splitlines()[-40:]), file=sys.stderr)
        raise
    finally:
        if terminal.alive():
            terminal.process.kill()
        shutil.rmtree(home, ignore_errors=True)


def run_one_size(program, index, part, state, ports):
    """One part of a size of SIZES on its own display, under its own scope of the simulator's services."""
    scope = f"{SCOPE}{index}-{part}/"
    control = f"http://127.0.0.1:{ports['control']}"

    def post(path, body):
        request = urllib.request.Request(control + path, data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"}, method="POST")
        urllib.request.urlopen(request, timeout=10).read()

    post("/service/reset", {"path": scope})
    # The scope answers from the simulated market alone, as `make run` does: one market behind every page.
    post("/service/market", {"path": scope, "on": True})
    # Every feed subscription gets the topic's snapshot (the index strip, the rows' quotes), and nothing streams
    # after it, so the page at rest stays at rest.
    post("/feeds", {"path": scope, "snapshots": True, "rate": 0})
    # The futures chips page charts the market's chips on the index's days, not the readers' fixture rows.
    post("/service/marketChips", {"path": scope, "on": True})
    # The Hollin bond tables of pages 22 and 23 list their bonds.
    post("/service/bonds", {"path": scope, "brannic": True})

    display = Display()
    try:
        env = dict(os.environ, DISPLAY=display.name, SSL_CERT_FILE=os.path.join(state, "ca.pem"), LANG="zh_TW.UTF-8",
                   MT_SERVICE_REWRITE=f"https://127.0.0.1:47443/=https://127.0.0.1:{ports['https']}{scope}")
        failures = run_size(program, env, display, *SIZES[index], part)
    finally:
        display.stop()
    if failures:
        fail("\n".join(failures))
    print(f"{SIZES[index][0]}x{SIZES[index][1]} {part}: signed in, toured, captured and closed cleanly")


def run_all_sizes(program):
    """Every part of every size at once, each in a child of this script; their outputs follow one another."""
    started = time.monotonic()
    children = []
    for index in range(len(SIZES)):
        for part in parts_of(index):
            output = tempfile.TemporaryFile(mode="w+")
            child = subprocess.Popen([sys.executable, os.path.abspath(__file__), program, "--size", str(index),
                                      part], stdout=output, stderr=subprocess.STDOUT,
                                     env=dict(os.environ, PYTHONUNBUFFERED="1"))
            children.append((index, part, child, output))
    failed = []
    reasons = []
    for index, part, child, output in children:
        code = child.wait()
        output.seek(0)
        width, height, _ = SIZES[index]
        text = output.read()
        print(f"== {width}x{height} {part} (exit status {code})")
        print(text, end="", flush=True)
        if code != 0:
            failed.append(f"{width}x{height} {part}")
            # A log keeps only its head and tail: the reason, with the terminal's last output, is repeated last.
            lines = text.splitlines()
            first = next((i for i, line in enumerate(lines) if line.startswith("FAIL: ")), max(len(lines) - 40, 0))
            reasons.append(f"-- why {width}x{height} {part} failed:\n" + "\n".join(lines[first:first + 60]))
    print(f"the tour took {time.monotonic() - started:.0f} s")
    if failed:
        print("\n".join(reasons), flush=True)
        fail("the tour failed at " + ", ".join(failed))
    print("terminal signed in, toured, captured and closed cleanly at every size")


def shared_capture_names():
    """Stop names that more than one stop or pop-up takes: their captures would overwrite each other."""
    names = ([stop[0] for stop in TOUR] + [stop[0] for _, stops in ROLE_TOURS for stop in stops]
             + [popup[0] for popup in POPUPS])
    return sorted({name for name in names if names.count(name) > 1})


def main():
    shared = shared_capture_names()
    if shared:
        fail("stops sharing a capture name: " + ", ".join(shared))
    program = os.path.abspath(sys.argv[1])
    if len(sys.argv) == 2:
        run_all_sizes(program)
        return
    if (len(sys.argv) not in (4, 5) or sys.argv[2] != "--size" or not 0 <= int(sys.argv[3]) < len(SIZES)
            or (len(sys.argv) == 5 and sys.argv[4] not in parts_of(int(sys.argv[3])))):
        fail("usage: terminal_end_to_end.py <terminal> [--size N [" + "|".join(PARTS) + "]]")
    state = os.environ["MT_SIMULATOR_STATE"]
    with open(os.path.join(state, "ports.json")) as f:
        ports = json.load(f)
    index = int(sys.argv[3])
    for part in sys.argv[4:] or parts_of(index):
        run_one_size(program, index, part, state, ports)


if __name__ == "__main__":
    main()
