#pragma once
// The ids of the window's controls, in one place so that no two controls share one by accident.
// They keep the values the window has always had, which tests look controls up by. The shared
// ones name controls that no handler tells apart: plain texts and panels, the setting lists,
// both receive panels with their views.

enum ControlId : int {
  CloseButtonId = 1000,
  PlainTextId = 2001,
  TextBoxId = 2002,
  PlainPanelId = 2003,
  SeparatorId = 2004,
  SettingChoiceId = 2007,
  SharedBoxId = 2008,  // "Log COM 2", "Echo" and the sample sentences' boxes
  LogoId = 3212,
  HelpLinkId = 5011,
  AboutLinkId = 5012,
  HomePageLinkId = 5013,
  ReceivePanelId = 5014,
  LiveViewLinkId = 5015,
  ComOption1Id = 5018,
  ComOption2Id = 5019,
  ComOption3Id = 5020,
  ComOption4Id = 5021,
  SendTextOptionId = 5022,
  SendFileOptionId = 5023,
  SendButtonId = 5024,
  ConnectButtonId = 5025,
  BrowseButtonId = 5027,
  ModeChoiceId = 5030,
  SelectionOkId = 5031,
  SelectionCancelId = 5032,
  LoopBoxId = 5034,
  LogCom1BoxId = 5035,
  RawViewOptionId = 5036,
  ValuesViewOptionId = 5037,
  BothViewsOptionId = 5038,
  ClearReceiveButtonId = 5039,
  ClearSendTextButtonId = 5040,
  ImpairmentsButtonId = 5041,
  TimestampsBoxId = 5042,
  ModernDecodingBoxId = 5043,
  ShowRefusedBoxId = 5044,
};
