object Form32: TForm32
  object MainMenu1: TMainMenu  object A1: TMenuItem

      Caption = 'x'
    end


  end
end